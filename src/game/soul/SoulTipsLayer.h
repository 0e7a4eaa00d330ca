#pragma once
// The one detail card of a soul: a soul kind of the configuration, a worn one, a listed one,
// one of the soul bag or another player's, by SoulTipsMode. The opener creates it empty,
// builds it with createLayerMenu and adds it to itself. Wearing and taking off call back the
// opener through SoulTipsHost and close the card; rebuilding and resolving wait for their
// answers, which close it. The grade upgrade, swallowing and degree raising open on the
// opener and close the card. The entry is the caller's copy, taken when the card was opened.
#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"
#include "src/game/soul/SoulEntry.h"
#include "src/moraDefine.h"

namespace mora {

class SoulTipsHost;

namespace SoulTipsMode {
inline constexpr int Preview = 0;  // a soul kind of the configuration
inline constexpr int Worn = 1;     // worn on the chosen slot of the character soul view
inline constexpr int NotWorn = 2;  // listed in the character soul view while a slot is chosen
inline constexpr int Package = 3;  // in the soul bag
inline constexpr int Others = 4;   // worn by the player last viewed
}  // namespace SoulTipsMode

class SoulTipsLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/soul/SoulTipsLayer";
    static constexpr int kRebuildGems = 50;
    static constexpr float kLineHeight = 30;
    static constexpr float kFontSize = 20;

    static engine::RefPtr<SoulTipsLayer> create();

    // slot: the slot chosen (Worn, NotWorn) or tapped (Others); none for the other modes.
    // whose: whose worn pieces the mode Others engraves from, the player last viewed unless
    // the own soul sheet says PlayerType::SELF.
    void createLayerMenu(const SoulEntry& soul, int mode, int slot = WearRegion::NOTHING,
                         int whose = PlayerType::ENEMY);
    // Removes the card's two listeners, then the card.
    void clear() { close(); }

    void wear(const SoulEntry& soul, int slot);
    void unwear(const SoulEntry& soul, int slot);

    // The attribute list for the scroll area's width; its height is kept in dataHeight.
    engine::RefPtr<engine::Node> createDataLayer(const SoulEntry& soul, int mode, int slot);
    float dataHeight = 0;

protected:
    SoulTipsLayer() = default;

private:
    void showHeader(const SoulEntry& soul);
    void bindButtons(int mode);
    void showList(int mode, int slot);
    void rebuild();
    void raiseDegree();
    // The follow-up screen of an action, built with the card's soul, on the card's parent;
    // the card closes.
    template <class Screen>
    void openOnParent();
    // The opener as a host; null (and logged) when it is none.
    SoulTipsHost* host() const;

    SoulEntry soul_;
    int slot_ = WearRegion::NOTHING;
    int whose_ = PlayerType::ENEMY;
};

}  // namespace mora
