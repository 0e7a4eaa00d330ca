/*
 * Copies a sentence's runs one for one, in order, into label elements and appends them after
 * whatever the label already holds.
 */
#include "src/game/battle/BattleRichText.h"

namespace mora {

std::vector<engine::ui::RichElement> toRichElements(const BattleSentence& sentence) {
    std::vector<engine::ui::RichElement> elements;
    elements.reserve(sentence.size());
    for (const auto& run : sentence) {
        engine::ui::RichElement e;
        e.tag = run.tag;
        e.color = run.color;
        e.opacity = run.opacity;
        e.text = run.text;
        e.fontName = run.fontName;
        if (run.fontSize) e.fontSize = *run.fontSize;
        elements.push_back(std::move(e));
    }
    return elements;
}

void pushBackSentence(engine::ui::RichText& label, const BattleSentence& sentence) {
    // The vector returned here lives until the loop ends, so the references into it stay valid.
    for (const auto& e : toRichElements(sentence)) label.pushBackElement(e);
}

}  // namespace mora
