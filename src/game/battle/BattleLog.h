#pragma once
// The battle log: a column of rich-text lines at the bottom of its panel. Each new line
// pushes the older ones up, and a line that would no longer fit is dropped, so the log
// holds only what it shows however long the game runs.
#include <deque>

#include "engine/core/Node.h"
#include "engine/ui/RichText.h"
#include "src/game/battle/BattleRun.h"

namespace mora {

class BattleLog {
public:
    // The log fills the panel less 20 px of height, 8 px above its bottom.
    explicit BattleLog(engine::Node* panel);

    void addLine(const BattleSentence& sentence);

    size_t lineCount() const { return lines_.size(); }
    // Oldest first.
    engine::ui::RichText* line(size_t index) const { return lines_[index].text.get(); }
    engine::Size areaSize() const { return area_->getContentSize(); }

private:
    struct Line {
        engine::RefPtr<engine::ui::RichText> text;
        int newer = 0;  // lines added after it
    };

    engine::RefPtr<engine::Node> area_;
    std::deque<Line> lines_;
};

}  // namespace mora
