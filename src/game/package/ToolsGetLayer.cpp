/*
 * Builds a panel that lists an award's items and closes on its buttons. createLayerMenu() loads
 * the layout and sets built_, which setRewardBtn() tests, so the reward button has to be set after
 * the build.
 */
#include "src/game/package/ToolsGetLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "native/store/GlobalData.h"
#include "src/game/package/SetupTools.h"

namespace mora {

engine::RefPtr<ToolsGetLayer> ToolsGetLayer::create() {
    return engine::RefPtr<ToolsGetLayer>(new ToolsGetLayer());
}

bool ToolsGetLayer::showGetItemOn(engine::Node* parent) {
    const std::string award = GlobalData::getInstance()->getMessage("Get_Item");
    if (award.size() < kShortestAward) return false;
    // The result tells whether there is an award, not whether a panel was added: a null parent
    // still gives true.
    if (parent) {
        auto panel = create();
        panel->createLayerMenu(award);
        parent->addChild(panel.get());
    }
    return true;
}

void ToolsGetLayer::createLayerMenu(std::string_view award) {
    if (award.size() < kShortestAward) {
        removeFromParent();
        return;
    }
    built_ = true;
    loadLayout(kLayout);
    SetupTools::create(seek<engine::ui::ListView>("Get_ListView"), award);
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    auto* sure = onClick("Sure_Button", [this] { close(); });
    sure->setPressedActionEnabled(true);
    sure->setVisible(true);
}

void ToolsGetLayer::setRewardBtn(std::function<void()> callback) {
    if (!built_) return;
    seek<engine::ui::Button>("Back_Button")->setVisible(false);
    // The callback runs while the panel is still on its parent; close() comes after it.
    auto* reward = onClick("Reward_Button", [this, callback = std::move(callback)] {
        if (callback) callback();
        close();
    });
    reward->setPressedActionEnabled(true);
    reward->setVisible(true);
    // The layout centres the lone confirm button; beside the claim it mirrors it about the
    // centre, so the two stand apart instead of one over the other.
    auto* sure = seek<engine::ui::Button>("Sure_Button");
    // In a parent 600 wide, a reward button at 200 puts this one at 400.
    sure->setPositionX(sure->getParent()->getContentSize().width - reward->getPositionX());
}

}  // namespace mora
