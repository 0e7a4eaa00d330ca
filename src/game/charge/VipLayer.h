#pragma once
// The VIP screen: the VIP header, one button per VIP level, and the privileges and gift of
// the level shown (the role's own at first, then the one tapped). Nothing of it is drawn
// until the gift states arrive ("Update_Vip", asked for at creation); every later
// "Update_Vip" draws it all again. A bought gift ("Get_Item") puts the items obtained on
// the parent and redraws the gift and the level list.
#include <vector>

#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"
#include "src/game/charge/VipHeader.h"

namespace engine::ui {
class Button;
class ListView;
}  // namespace engine::ui

namespace mora {

class VipLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/charge/VipScene";
    static constexpr const char* kLevelFont = "ui/other/level_label_gold.fnt";
    // The marked level button stands a tenth of its width right of the others.
    static constexpr float kMarkedAnchorX = 0.4f;

    static engine::RefPtr<VipLayer> create();

private:
    VipLayer() = default;
    void createLayerMenu();
    void redraw();
    void buildLevels();
    void mark(int level);
    void showLevel(int level);
    void drawGift(int level);
    void buy();
    void openContents();
    void onGetItem();
    void toCharge();

    VipHeader header_;
    engine::ui::ListView* levels_ = nullptr;
    engine::ui::ListView* privileges_ = nullptr;
    std::vector<engine::ui::Button*> levelButtons_;
    int shown_ = 0;
};

}  // namespace mora
