#pragma once
// The tripod's melting tab: the tripod's level, experience, power and six attributes now and
// at the next level, and six slots that the screen fills from the bag's end with pieces that
// may be melted (unlocked, not of quality 2). A tap on a slot empties it; melting sends the
// slots, plays the tripod's twelve frames and then fills the slots again. The answer's
// "Tripod_Update" empties them and fills them at once unless the frames still play, so the
// next batch shows whichever ends first; a refused melting leaves the same pieces. Items and
// pieces the tripod hands back are toasted one by one. Opened by the hub's and the battle
// screen's tripod buttons and by the spirit raising tab.
#include <array>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/ScreenLayer.h"

namespace mora {

class MeltingLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/tripod/MeltingScene";
    static constexpr int kSlots = 6;
    static constexpr int kTopLevel = 80;
    static constexpr int kTripodFrames = 12;
    static constexpr float kFrameTime = 0.1f;

    static engine::RefPtr<MeltingLayer> create();

    // Fills the slots from the bag's end.
    void addEquip();
    // The server id in slot k, -1 for none.
    int slotPiece(int k) const { return slots_[static_cast<size_t>(k)]; }
    bool isAnimating() const { return animating_; }
    void stopListeningForTab() { stopListening(); }

protected:
    MeltingLayer() = default;

private:
    void build();
    void bindSlots();
    void emptySlot(int k);
    void showTripod(bool first);
    void floatGain(int change);
    void onMelting();
    void onAnimationEnd();
    void onTripodUpdate();
    void onUpgrade();

    std::array<int, kSlots> slots_{};
    std::array<engine::Node*, kSlots> slotNodes_{};
    engine::Node* tripodPanel_ = nullptr;
    engine::Node* attrPanel_ = nullptr;
    engine::Node* effectPanel_ = nullptr;
    engine::Sprite* tripodEffect_ = nullptr;
    engine::Sprite* upgradeEffect_ = nullptr;
    engine::ui::Text* expLabel_ = nullptr;
    engine::ui::LoadingBar* expBar_ = nullptr;
    int openingExp_ = 0;
    bool animating_ = false;
};

}  // namespace mora
