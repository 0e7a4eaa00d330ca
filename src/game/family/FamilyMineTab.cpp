/*
 * Closes or replaces a full-screen family tab while keeping the hub's pointer to the open tab
 * right. Each closing path holds a reference to the tab itself, so it stays alive until the method
 * returns.
 */
#include "src/game/family/FamilyMineTab.h"

#include <vector>

#include "engine/services/Device.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/game/MainScene.h"
#include "src/game/family/Family_Member_TempleLayer.h"

namespace mora {

MainScene* FamilyMineTab::hub() const {
    return dynamic_cast<MainScene*>(getParent());
}

void FamilyMineTab::close() {
    engine::RefPtr<engine::Node> keep(this);
    // The screens are collected first because closing one can change the child list during the
    // loop; the references keep them alive until their turn.
    std::vector<engine::RefPtr<ScreenLayer<>>> over;
    for (const auto& child : getChildren())
        if (auto* screen = dynamic_cast<ScreenLayer<>*>(child.get())) over.emplace_back(screen);
    for (const auto& screen : over) screen->close();
    ScreenLayer<>::close();
}

void FamilyMineTab::handOver(const engine::RefPtr<engine::Node>& next) {
    engine::RefPtr<engine::Node> keep(this);
    // Both steps look up the parent, so they come before close(). The hub's slot is set only when
    // that parent is a MainScene.
    if (engine::Node* parent = getParent()) parent->addChild(next);
    if (MainScene* main = hub()) main->familyMineLayer = next.get();
    close();
}

void FamilyMineTab::closeForGood() {
    engine::RefPtr<engine::Node> keep(this);
    dispatchEvent("RemoveFamilyMineLayer");
    close();
}

void FamilyMineTab::hideTempleForIosChannel8(const char* captionName) {
    if (!engine::Device::isIOS() || GlobalData::getInstance()->getSdk() != 8) return;
    seek<engine::Node>("Temple_Button")->setVisible(false);
    seek<engine::Node>(seek<engine::Node>("Panel_Button"), captionName)->setVisible(false);
}

void FamilyMineTab::openTemple() {
    handOver(Family_Member_TempleLayer::create());
}

void FamilyMineTab::closeIfOpen(engine::WeakPtr<engine::Node>& slot) {
    if (auto* layer = dynamic_cast<ScreenLayer<>*>(slot.get()); layer && layer->getParent())
        layer->close();
    slot.reset();
}

}  // namespace mora
