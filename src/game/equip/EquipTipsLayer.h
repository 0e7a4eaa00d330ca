#pragma once
// The one detail card of a piece of equipment: a bag piece, a worn one, another player's, or
// a mail's attachment, by EquipTipsMode. The opener creates it empty, then builds it with
// createLayerMenu (or createWithSmeltingVisible) and adds it to itself; for the player's own
// pieces the card's buttons act, call back the opener through EquipTipsHost and close the
// card, a refused wear too. The record is read once, when the card is built; the store
// updates it in place, so it stays the piece's record. The card holds no listener and no
// timer.
#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"

namespace mora {

class EquipItem;
class EquipTipsHost;

// The card's modes, the values of createLayerMenu's isOn.
namespace EquipTipsMode {
inline constexpr int Package = 0;       // the bag piece at equipId
inline constexpr int Wear = 1;          // the piece worn on wearType
inline constexpr int WearShowOnly = 2;  // the same, shown only
inline constexpr int OtherWear = 3;     // worn on wearType by the player last viewed
inline constexpr int InMail = 4;        // attached to the mail at tag
}  // namespace EquipTipsMode

class EquipTipsLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/EquipTipsLayer";

    static engine::RefPtr<EquipTipsLayer> create();

    // equipId: the bag position (mode Package only); wearType: the slot read in modes 1 to
    // 3, and in mode Package the slot to wear on, or WearRegion::NOTHING to let the card
    // choose; strengthen_level: the level the name and the attributes are shown at, the
    // record's own when negative; tag: the mail's position (mode InMail only). Without a
    // record for these the card logs, leaves its parent and stays an empty layer.
    void createLayerMenu(int equipId, int wearType, int isOn, int strengthen_level, int tag = 0);
    // The same, with the refine button shown.
    void createWithSmeltingVisible(int equipId, int wearType, int isOn, int strengthen_level,
                                   int tag = 0);

    // The wear button's road for the record: the class rule, the level rule (at most five
    // levels above the role), the slot (wearType, or chosen from the free and the weaker
    // side), the request with its hand, the store's change at once and the host's call-back.
    // The card closes after it, also when a rule refused.
    void wear(EquipItem* record, int wearType);

    // The piece shown; null for a card built without one.
    EquipItem* record() const { return record_.get(); }

protected:
    EquipTipsLayer() = default;

private:
    EquipItem* readRecord(int equipId, int wearType, int mode, int tag) const;
    void bindButtons(int mode);
    void bindActions(int mode);
    void show(int strengthenLevel);
    void showAttributes(int strengthenLevel);
    // The bag piece's slot when the card chooses it; WearRegion::NOTHING for none.
    int chooseSlot(const EquipItem& item) const;
    // The opener as a host; null (and logged) when it is none.
    EquipTipsHost* host() const;
    // The refining screen for the piece, where the host puts follow-up screens; the card
    // closes.
    void openRefining(int mode);
    // Adds the screen an action opens where the host keeps them, then closes the card.
    void followUp(engine::Node* screen);

    engine::RefPtr<EquipItem> record_;
    int equipId_ = 0;
    int wearType_ = -1;
};

}  // namespace mora
