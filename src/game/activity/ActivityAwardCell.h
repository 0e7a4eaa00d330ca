#pragma once
// The award cell of the activity screens (the server-opening events, the hall, the
// seven-day tasks): a button with the frame "role_equip_button.png" holding the node
// ui/gift/ItemNode, the icon "%d.png" of the entry's full item id and its count (none for
// equipment). A tap opens the entry's card on the screen given.
#include "engine/core/Ref.h"
#include "src/game/activity/AwardItem.h"

namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

namespace mora::ActivityAwardCell {

inline constexpr const char* kCellFrame = "role_equip_button.png";
inline constexpr const char* kItemNodeLayout = "ui/gift/ItemNode";

struct Options {
    // Equipment in the frame of its template's colour; otherwise every piece wears gold.
    bool equipTemplateColor = false;
};

// The bare cell: the button, its item node with the icon "%d.png" of iconId and the count;
// the quality frame (Color_Sprite) and the tap are the caller's.
engine::RefPtr<engine::ui::Button> shell(int iconId, int count);

// Nothing for an entry of another kind (an equipment list, an unlisted one) or whose
// tools, equipment or soul the tables do not hold. The cell passes drags on to the list.
engine::RefPtr<engine::ui::Button> make(const AwardItem& item, const Options& options,
                                        engine::Node* cardParent);

}  // namespace mora::ActivityAwardCell
