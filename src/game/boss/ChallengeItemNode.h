#pragma once
// The item cell of ui/boss/ChallengeItemNode, as the boss challenge card and the rank-up
// screen show a tools item: a button with the frame "item_button.png", anchored at its lower
// left, holding the node with the item's quality frame, its icon (glowing at quality 5), its
// name where the caller shows one, and a count text. The node's drop-chance label stays
// hidden: no screen shows the chances.
#include <string>

#include "engine/core/Ref.h"

namespace engine::ui {
class Button;
}

namespace mora {

class ChallengeItemNode {
public:
    static constexpr const char* kLayout = "ui/boss/ChallengeItemNode";

    // Null when the tables hold no tools row of that id.
    static engine::RefPtr<engine::ui::Button> create(int toolsId, const std::string& count,
                                                     bool named);
};

}  // namespace mora
