#pragma once
// Battle sentences as the rich-text label's elements.
#include <vector>

#include "engine/ui/RichText.h"
#include "src/game/battle/BattleRun.h"

namespace mora {

// One element per run; a run made before the handler had a font size keeps the label's
// default size.
std::vector<engine::ui::RichElement> toRichElements(const BattleSentence& sentence);
void pushBackSentence(engine::ui::RichText& label, const BattleSentence& sentence);

}  // namespace mora
