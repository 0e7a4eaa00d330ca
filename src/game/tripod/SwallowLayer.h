#pragma once
// The tripod's spirit raising tab: the worn artifacts in slot order, one row each, the
// selected one in the middle with its spirit level, its bonus now and at the next level and
// its experience; up to four bag artifacts fed to it on demand, the gold they cost and the
// experience they would bring. Raising sends the feeds and the target; the answer redraws the
// middle and empties the feeds. Opened by the melting tab, whose screen it replaces.
#include <array>
#include <optional>

#include "engine/core/Ref.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/ScreenLayer.h"

namespace mora {

class EquipItem;

class SwallowLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/tripod/SwallowScene";
    static constexpr const char* kRowLayout = "ui/tripod/SmeltingNode";
    static constexpr const char* kRowFrame = "smelting_item_box.png";
    static constexpr int kFeeds = 4;
    static constexpr int kTopSpirit = 10;
    static constexpr long long kGoldPerExp = 20000;

    static engine::RefPtr<SwallowLayer> create();

    // Fills the feed slots from the bag's end with unlocked artifacts.
    void addEquip();
    // The middle slot: the selected slot's worn piece, or nothing.
    void showSwallowEquip();
    void updateUseMoney();
    void updateExp();

    int target() const { return target_; }
    int feed(int k) const { return feeds_[static_cast<size_t>(k)]; }
    void stopListeningForTab() { stopListening(); }

protected:
    SwallowLayer() = default;

private:
    void build();
    void buildList();
    void select(int slot);
    // Redraws the spirit panel of the target and empties the feeds.
    void updateSpirit();
    void onSwallowAnswer();
    void emptyFeed(int k);
    void onSwallow();
    // The target while it is still worn.
    EquipItem* wornTarget() const;
    long long feedTotal() const;
    void showBar(long long exp, std::optional<int> need);

    std::array<int, kFeeds> feeds_{};
    std::array<long long, kFeeds> feedExp_{};
    std::array<engine::Node*, kFeeds> feedNodes_{};
    engine::ui::ListView* list_ = nullptr;
    engine::Node* middle_ = nullptr;
    engine::ui::Text* expLabel_ = nullptr;
    engine::ui::LoadingBar* expBar_ = nullptr;
    std::optional<int> selected_;
    int target_ = -1;
};

}  // namespace mora
