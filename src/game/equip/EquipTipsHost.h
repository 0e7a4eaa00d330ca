#pragma once
// What the equipment card needs of the screen that opened it. The card finds it as its
// parent, so any screen that offers these calls can open a card that acts: the character
// screen (wear on its slot, take off) and the equipment bag (wear on the slot the card
// chose, then the grid again). A card that only shows a piece needs no host.
namespace engine {
class Node;
}

namespace mora {

class EquipTipsHost {
public:
    virtual ~EquipTipsHost() = default;

    // The card sent the wear request for the piece and showed it worn in the store, on the
    // slot the host gave it.
    virtual void wear(int serverId) = 0;
    // The card sent the take-off request for the piece worn on the slot.
    virtual void takeoff(int slot) = 0;
    // The card wore a bag piece on a slot it chose: the host's filtered list is to be built
    // again (spelt as the bag screen spells it).
    virtual void updateFliter() = 0;
    // Where the screens that follow a card's action go (rank-up, strengthen, refining).
    virtual engine::Node* followUpParent() = 0;
};

}  // namespace mora
