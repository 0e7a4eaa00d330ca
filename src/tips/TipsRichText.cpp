/*
 * Builds one rich text with an element per run, in list order, and works out how high a dialog
 * line is.
 */
#include "src/tips/TipsRichText.h"

#include <cmath>

namespace mora {

engine::RefPtr<engine::ui::RichText> richTextOfRuns(const std::vector<TipsRun>& runs, int fontSize,
                                                    const std::string& fontName) {
    auto text = engine::ui::RichText::create();
    for (const TipsRun& run : runs) {
        engine::ui::RichElement element;
        element.text = run.text;
        element.color = run.color;
        element.opacity = run.opacity;
        element.fontSize = fontSize;
        element.fontName = fontName;
        text->pushBackElement(element);
    }
    return text;
}

float dialogLineHeight(engine::Size natural, float width) {
    constexpr float kOneLine = 25;
    if (natural.width <= width - kOneLine) return kOneLine;
    // Keeps the division below from meeting a zero width.
    if (width <= 0) return natural.height;
    // A line of 900 by 30 in a width of 400 fills three widths and gets 90.
    return std::ceil(natural.width / width) * natural.height;
}

}  // namespace mora
