#include "src/game/package/PackageSoulLayer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/package/AllResolveLayer.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/game/package/PackageToolsLayer.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

engine::RefPtr<engine::Node> soulNode(const SoulItem& soul) {
    auto node = ui::LayoutReader::load(PackageSoulLayer::kNodeLayout);
    auto* icon = ui::seek<engine::Sprite>(node.get(), "Soul_Sprite");
    icon->setSpriteFrame(formatted("%d.png", soul.getSoulId()));
    soulEffect(soul.getQuality(), icon);
    const int grade = soul.getGrade();
    ui::seek<engine::Sprite>(node.get(), "Color_Sprite")
        ->setSpriteFrame(formatted("%02d.png", grade));
    ui::seek<ui::Text>(node.get(), "Grade_Label")->setString(formatted("阶位：%d", grade));
    ui::seek<ui::Text>(node.get(), "Top_Grade_Label")->setString(formatted("%d", grade));
    ui::seek<ui::Text>(node.get(), "Level_Label")->setString(formatted("Lv%d", soul.getLevel()));
    auto* name = ui::seek<ui::Text>(node.get(), "Name_Label");
    name->setString(soul.getSoulGrade() > 0
                        ? formatted("%s+%d", soul.getName().c_str(), soul.getSoulGrade())
                        : soul.getName());
    if (auto color = colorType(grade)) name->setTextColor(*color);
    return node;
}

}  // namespace

engine::RefPtr<PackageSoulLayer> PackageSoulLayer::create() {
    engine::RefPtr<PackageSoulLayer> layer(new PackageSoulLayer());
    layer->build();
    return layer;
}

void PackageSoulLayer::build() {
    loadLayout(kLayout);
    bindGrid([this](int k) { return makeCell(k); });

    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Equip_Button", [this] {
        replaceWith([] { return PackageEquipLayer::create(); });
    })->setPressedActionEnabled(true);
    onClick("Tools_Button", [this] {
        replaceWith([] { return PackageToolsLayer::create(); });
    })->setPressedActionEnabled(true);
    onClick("Capacity_Button", [this] { onCapacity(); })->setPressedActionEnabled(true);
    onClick("AllResolve_Button", [this] {
        addChild(AllResolveLayer::create().get());
    })->setPressedActionEnabled(true);

    listen("Update_Soul", [this] { filter(); });
    listen("Get_Item_Msg",
           [] { showReceivedItem(GlobalData::getInstance()->getMessage("Get_Item_Msg")); });
    filter();
}

void PackageSoulLayer::filter() {
    GlobalData* store = GlobalData::getInstance();
    const RoleData* role = store->getRoleData();
    const int count = store->getSoulItemCount();
    showBag(count, role ? role->getSoulCapacity() : 0, count, true);
}

engine::RefPtr<engine::Node> PackageSoulLayer::makeCell(int index) {
    const SoulItem* soul = GlobalData::getInstance()->getSoulItem(index);
    if (!soul) return nullptr;
    auto cell = BagGrid::cellButton("Soul", index);
    cell->setTag(index);
    cell->addChild(soulNode(*soul).get());
    // The soul card's bag mode comes with the soul screens; until then a tap shows nothing.
    return cell;
}

void PackageSoulLayer::onCapacity() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    openCapacityDialog(role ? role->getSoulCapacity() : 0, [] {
        if (SoulDataHandler* souls = soulHandler.get()) souls->requestExpandSoulPackage();
    });
}

}  // namespace mora
