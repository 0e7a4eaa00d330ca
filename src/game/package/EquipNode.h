#pragma once
// The cell content of a piece of equipment in the lists that show the bag: the character
// screen's fitting list and the equipment bag's grid. Both fill the one layout the same way
// and differ only in the quality frame and the name they give it (Look); the lock box sends
// the lock requests of the piece and changes nothing on the device.
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace engine {
class Sprite;
}

namespace mora {

class EquipItem;

class EquipNode {
public:
    static constexpr const char* kLayout = "ui/package/EquipNode";

    struct Look {
        int colorIndex;  // quality frame and name colour
        std::string name;
    };
    // The piece's own colour, and its strengthen level behind the name when above 0.
    static Look ownLook(const EquipItem& item);
    // The bag grid's: an artifact (quality 2 and up) takes colour 6 and, from strengthen
    // level 15, its class prefix before the name; everything else looks as ownLook.
    static Look bagLook(const EquipItem& item);

    static engine::RefPtr<engine::Node> create(const EquipItem& item, const Look& look);

    // What every equipment icon shows: the template's picture with its strengthen and
    // quality decorations, in the quality frame of colorIndex.
    static void showIcon(engine::Sprite* icon, engine::Sprite* frame, const EquipItem& item,
                         int colorIndex);
    // The class badge, hidden for a piece of every class.
    static void showJobTitle(engine::Sprite* badge, int occupation);
};

}  // namespace mora
