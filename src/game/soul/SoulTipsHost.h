#pragma once
// What the soul card needs of the screen that opened it for a worn or a listed soul. The card
// finds it as its parent, so any screen that offers these calls can open a card that wears
// and takes off: the character soul view. A card that only shows a soul needs no host.
namespace mora {

class SoulTipsHost {
public:
    virtual ~SoulTipsHost() = default;

    // The card sent the wear request for the soul and showed it worn in the store, on the
    // slot the host gave it.
    virtual void wear(int serverId) = 0;
    // The card sent the take-off request for the soul worn on the slot.
    virtual void unwear(int slot) = 0;
};

}  // namespace mora
