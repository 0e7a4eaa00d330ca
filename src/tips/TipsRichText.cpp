#include "src/tips/TipsRichText.h"

namespace mora {

engine::RefPtr<engine::ui::RichText> richTextOfRuns(const std::vector<TipsRun>& runs,
                                                    int fontSize) {
    auto text = engine::ui::RichText::create();
    for (const TipsRun& run : runs) {
        engine::ui::RichElement element;
        element.text = run.text;
        element.color = run.color;
        element.opacity = run.opacity;
        element.fontSize = fontSize;
        text->pushBackElement(element);
    }
    return text;
}

}  // namespace mora
