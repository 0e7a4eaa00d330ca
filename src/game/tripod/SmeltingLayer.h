#pragma once
// Refining one piece, in the bag or worn: rerolling its best attributes with change stones,
// and the five blood-refining tiers, each tier reachable once the one before holds a value,
// their sum raising every best attribute by that percentage. The screen tests the price the
// player sees and sends the request through the piece's own server id; the answers redraw
// from the record, which the store keeps up to date in place. Opened by the equipment card.
#include <array>

#include "engine/core/Ref.h"
#include "native/equip/EquipItem.h"
#include "src/ScreenLayer.h"

namespace mora {

class SmeltingLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/tripod/SmeltingScene";
    static constexpr int kTiers = 5;
    static constexpr int kGoldTiers = 3;
    static constexpr int kChangeStone = 1022;
    static constexpr float kLinePitch = 25;

    struct Tier {
        int cost = 0;
        int minValue = 0;
        int maxValue = 0;
    };

    // index: the bag position (0 for a worn piece); record: the piece, or null for the bag
    // piece at index. Without a piece the screen logs and stays empty.
    static engine::RefPtr<SmeltingLayer> create(int index, EquipItem* record = nullptr);

    // Reads the five refine values and draws the tiers, then the piece.
    void setXueData();
    void showSmeltingEquip();
    void registerEventListener();
    void unregisterEventListener();

    int stonesNeeded() const { return need_; }
    int total() const { return total_; }

protected:
    SmeltingLayer() = default;

private:
    void build();
    void bindTiers();
    void onReroll();
    void onRefine(int tier);

    engine::RefPtr<EquipItem> record_;
    std::array<Tier, kTiers> tiers_{};
    std::array<int, kTiers> xue_{};
    int total_ = 0;
    int need_ = 0;
    engine::Node* lines_ = nullptr;
};

}  // namespace mora
