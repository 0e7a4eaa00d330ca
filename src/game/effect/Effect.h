#pragma once
// Frame effects shared by every screen: icon decorations of equipment, the melting burst,
// the gold-item glow and the red-dot "new" badges. Each effect is a new sprite added to the
// node the caller passes, playing frames "<name>_01.png" onwards.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"

namespace mora {

class EquipItem;

// The tag of equipment icon decorations, so a later call finds and replaces them.
inline constexpr int kEquipEffectTag = 999;

// The frames of an animation: "<name>_01.png" to "<name>_<count>.png".
std::vector<std::string> frameNames(std::string_view name, int count);

void equipEffect(const EquipItem* item, engine::Node* node);
// Replaces the icon's stars (strengthen level 10 and up) and quality glow (quality 2 and up).
void equipEffectAction(int strengthenLevel, int quality, engine::Node* node);
// One burst at (x, y) on node; the sprite removes itself when it ends.
void meltingEquipEffect(engine::Node* node, float x, float y);
// Souls get no decoration; the screens call it for each soul icon all the same.
void soulEffect(int quality, engine::Node* node);
// The looping glow of gold (quality 5) tools.
void itemEffect(engine::Node* node);
// A badge starts hidden; showing starts its animation, hiding stops it. Either does nothing
// when the badge is already in that state.
void showNewTipsEffect(engine::Node* sprite);
void hideNewTipsEffect(engine::Node* sprite);

}  // namespace mora
