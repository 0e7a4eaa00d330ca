/*
 * Lets the player pick one of two oils, sends its use and reports the answer. build fills both
 * buttons from one table and binds the handlers, choose stores the picked id, and onUse sends it.
 * Nothing changes on screen at the send: the "Use_Add_Luck" event leads to onUsed, which reads the
 * result from the store and redraws. The choice is kept after a use, so the same oil can be used
 * again without picking it anew.
 */
#include "src/game/strengthen/LuckUseLayer.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// Ties a button's layout name to the item id it stands for. build, choose and redraw all walk this
// table, so an oil added here needs a button with the same child names in the layout.
struct OilButton {
    const char* name;
    int oil;
};
constexpr OilButton kOils[] = {{"Luck_Button", LuckUseLayer::kLuckOil},
                               {"SuperLuck_Button", LuckUseLayer::kSuperLuckOil}};

}  // namespace

engine::RefPtr<LuckUseLayer> LuckUseLayer::create() {
    // The layer is held by the RefPtr before build runs, so it is already owned while its handlers
    // are bound.
    engine::RefPtr<LuckUseLayer> layer(new LuckUseLayer());
    layer->build();
    return layer;
}

void LuckUseLayer::build() {
    loadLayout(kLayout);
    GlobalData* store = GlobalData::getInstance();
    for (const OilButton& entry : kOils) {
        const int oil = entry.oil;
        // The id is captured by value, so the handler does not depend on the loop's variables
        // after build returns.
        auto* button = onClick(entry.name, [this, oil] { choose(oil); });
        // An oil the tables lack keeps the layout's pictures and shows no name.
        if (const ToolsItem* row = store->getToolsItemInXml(oil)) {
            // Children are sought below the button because both buttons use the same child names.
            // The quality picks the frame, two digits wide: quality 3 gives "03.png".
            seek<engine::Sprite>(button, "Color_Sprite")
                ->setSpriteFrame(formatted("%02d.png", row->getQuality()));
            seek<engine::Sprite>(button, "Item_Sprite")->setSpriteFrame(formatted("%d.png", oil));
            auto* name = seek<ui::Text>(button, "Name_Label");
            name->setString(row->getName());
            // A quality without an entry in the colour table leaves the name in the layout's
            // colour.
            if (const auto* color = colorTable.find(row->getQuality())) name->setTextColor(*color);
        }
    }
    onClick("Use_Button", [this] { onUse(); })->setPressedActionEnabled(true);
    onClick("Close_Button", [this] { clear(); })->setPressedActionEnabled(true);
    listen("Use_Add_Luck", [this] { onUsed(); });
    redraw();
}

// Sets the mark on every oil, not just the pressed one, so picking 1027 after 1026 hides the first
// mark and at most one stays visible.
void LuckUseLayer::choose(int oil) {
    chosen_ = oil;
    for (const OilButton& entry : kOils) {
        seek<engine::Node>(seek<engine::Node>(entry.name), "Select_Sprite")
            ->setVisible(entry.oil == oil);
    }
}

void LuckUseLayer::onUse() {
    // 0 means that nothing has been picked yet; neither oil has that id.
    if (chosen_ == 0) {
        showRichTips(tipsType::System, "请先选择一种祝福油");
        return;
    }
    // The count held is the service's to test; the pop-up stays for the next use.
    TranscodingSend::getInstance()->useAddLuck(chosen_);
}

void LuckUseLayer::onUsed() {
    // The event brings no value here, so the result is taken from the store. An unknown state is
    // only logged, and the numbers are still redrawn below.
    const int state = GlobalData::getInstance()->getUseLuckState();
    if (state == 1) {
        showRichTips(tipsType::System, "恭喜你，幸运值+1");
    } else if (state == -1) {
        showRichTips(tipsType::System, "很遗憾，幸运值-1");
    } else if (state == 0) {
        showRichTips(tipsType::System, "幸运值不变");
    } else {
        engine::log("LuckUseLayer: luck use answered with state %d", state);
    }
    redraw();
}

void LuckUseLayer::redraw() {
    GlobalData* store = GlobalData::getInstance();
    seek<ui::Text>("Luck_Label")->setString(formatted("幸运值：%d", store->getRoleLuck()));
    for (const OilButton& entry : kOils) {
        seek<ui::Text>(seek<engine::Node>(entry.name), "Number_Label")
            ->setString(formatted("%d", store->getToolsItemCountForId(entry.oil)));
    }
}

}  // namespace mora
