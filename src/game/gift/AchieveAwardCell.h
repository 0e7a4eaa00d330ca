#pragma once
// An award cell of the achievement rows: the icon "%d.png" of the reward id and the count,
// in the frame "05.png" for gems, "04.png" for gold and the quality frame of a tools row,
// glowing at quality 5. A tools id the tables lack shows its icon and count alone and opens
// no card; a tools cell otherwise opens the tools card in preview on the screen given.
#include "engine/core/Ref.h"
#include "src/game/gift/IdCountAward.h"

namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

namespace mora::AchieveAwardCell {

engine::RefPtr<engine::ui::Button> make(const IdCountEntry& entry, engine::Node* cardParent);

}  // namespace mora::AchieveAwardCell
