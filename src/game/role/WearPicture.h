#pragma once
// The picture over a slot button (layout ui/role/WearNode): what is worn on the slot, or
// nothing. The character screen and the player views draw their slots with it.
#include "engine/core/Ref.h"

namespace engine {
class Node;
}

namespace mora {

class EquipItem;
class SoulItem;

class WearPicture {
public:
    static constexpr const char* kLayout = "ui/role/WearNode";

    static engine::RefPtr<engine::Node> create();
    // Hidden without a piece; else its icon (template mod 1000) with its glow, its quality
    // frame, "Lv%d" and "+%d" of the strengthen level above 0.
    static void showEquip(engine::Node* picture, const EquipItem* item);
    // Hidden without a soul; else the picture of the whole soul id, the tier's frame, "Lv%d",
    // the tier shown and "+%d" of the guide grade above 0.
    static void showSoul(engine::Node* picture, const SoulItem* soul);
};

}  // namespace mora
