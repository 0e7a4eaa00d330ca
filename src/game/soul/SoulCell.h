#pragma once
// The soul node of the growth screens (ui/package/soul/SoulNode, included in their layouts)
// and the name beside it: picture with the soul effect, tier frame, tier and level; the name
// in the tier's colour.
#include <string>

namespace engine {
class Node;
}
namespace engine::ui {
class Text;
}

namespace mora::SoulCell {

void show(engine::Node* node, int soulId, int quality, int grade, int level);
void showName(engine::ui::Text* label, const std::string& name, int grade);

}  // namespace mora::SoulCell
