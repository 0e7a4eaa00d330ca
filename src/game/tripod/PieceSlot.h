#pragma once
// What the tripod's screens draw of one piece in a slot, from a slot layout's widgets of
// these names below the node. Every part is drawn at each filling, so a slot filled again
// shows nothing of its earlier piece. All of them use the piece's own colour: the tripod
// shows artifacts in theirs, not in the card's artifact red.
#include "engine/core/Node.h"

namespace mora {

class EquipItem;

// "Color_Sprite" and "Equip_Sprite" with the icon's decorations made anew.
void showPieceIcon(engine::Node* node, const EquipItem& item);
// "Job_Title": the class badge of a class-bound piece, hidden otherwise.
void showPieceJob(engine::Node* node, const EquipItem& item);
// The icon, the badge, "Level_Label" "Lv%d" and "Strengthen_Label" ("+%d", empty at 0).
void showPieceSlot(engine::Node* node, const EquipItem& item);

}  // namespace mora
