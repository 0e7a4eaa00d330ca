#pragma once
// The item cell of ui/boss/ChallengeItemNode, as the boss challenge card and the rank-up
// screen show a tools item: a button with the frame "item_button.png", anchored at its lower
// left, holding the node with the item's quality frame, its icon (glowing at quality 5), its
// name where the caller shows one, and a count text. The node's drop-chance label stays
// hidden: no screen shows the chances. An entry that is no tools item (the family guard's
// contribution) brings its own name, icon and quality frame.
#include <string>

#include "engine/core/Ref.h"

namespace engine {
class Node;
}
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
    static engine::RefPtr<engine::ui::Button> create(const std::string& name,
                                                     const std::string& icon,
                                                     const std::string& qualityFrame,
                                                     const std::string& count);

private:
    // The button holding the node, its drop chance hidden, name and count shown.
    static engine::RefPtr<engine::ui::Button> cell(const std::string& name,
                                                   const std::string& count, engine::Node*& node);
};

}  // namespace mora
