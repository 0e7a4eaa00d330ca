/*
 * Lists the stacks of the tools bag in one go, without a BagGrid object: it borrows that class's
 * static sizing, placing and cell helpers and adds the cells itself. showToolsList runs when the
 * tab opens and on each "Update_Tools", removing the old cells before it reads the store again.
 * Cells and cards are keyed by tools id, not by place in the bag.
 */
#include "src/game/package/PackageToolsLayer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/package/BagGrid.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/game/package/PackageSoulLayer.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

constexpr int kShown = 1;
// Compared for equality, so a quality above 5 gets no glow.
constexpr int kGlowingQuality = 5;

// Quality decides three things: the glow, the frame and the name's colour. At quality 5 the icon
// glows and the frame is "05.png". A quality without a colour leaves the name as the layout has
// it.
engine::RefPtr<engine::Node> toolsNode(const ToolsItem& tools) {
    auto node = ui::LayoutReader::load(PackageToolsLayer::kNodeLayout);
    auto* icon = ui::seek<engine::Sprite>(node.get(), "Tools_Sprite");
    icon->setSpriteFrame(formatted("%d.png", tools.getToolsId()));
    if (tools.getQuality() == kGlowingQuality) itemEffect(icon);
    ui::seek<engine::Sprite>(node.get(), "Color_Sprite")
        ->setSpriteFrame(formatted("%02d.png", tools.getQuality()));
    auto* name = ui::seek<ui::Text>(node.get(), "Name_Label");
    name->setString(tools.getName());
    if (auto color = colorType(tools.getQuality())) name->setTextColor(*color);
    ui::seek<ui::Text>(node.get(), "Number_Label")
        ->setString(formatted("数量：%d", tools.getQuantity()));
    return node;
}

}  // namespace

engine::RefPtr<PackageToolsLayer> PackageToolsLayer::create() {
    engine::RefPtr<PackageToolsLayer> layer(new PackageToolsLayer());
    layer->build();
    return layer;
}

void PackageToolsLayer::build() {
    loadLayout(kLayout);
    scroll_ = seek<ui::ScrollView>("Tools_Scroll");
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Equip_Button", [this] {
        replaceWith([] { return PackageEquipLayer::create(); });
    })->setPressedActionEnabled(true);
    onClick("Soul_Button", [this] {
        replaceWith([] { return PackageSoulLayer::create(); });
    })->setPressedActionEnabled(true);
    listen("Update_Tools", [this] { showToolsList(); });
    // Compounding a soul from the card is answered with "Get_Item_Msg".
    listen("Get_Item_Msg", [] {
        showReceivedItemWithLead(GlobalData::getInstance()->getMessage("Get_Item_Msg"),
                                 kCompoundLead);
    });
    // Comes last because it needs scroll_, which is set once the layout is loaded.
    showToolsList();
}

void PackageToolsLayer::showToolsList() {
    GlobalData* store = GlobalData::getInstance();
    scroll_->removeAllChildren();
    const int count = store->getToolsItemCount();
    // Sized for every stack, shown or not, as the bag always was.
    BagGrid::sizeFor(scroll_, count);
    // Counts placed cells apart from the bag index, so skipped stacks leave no holes: if the
    // second of three is hidden, the first and third take positions 0 and 1.
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        const ToolsItem* tools = store->getToolsItem(i);
        // An absent stack is passed over and the loop goes on, unlike the lazy grids, where an
        // empty position ends the pass.
        if (!tools || tools->getDisplay() != kShown || tools->getQuantity() <= 0) continue;
        auto cell = BagGrid::cellButton("Tools", shown);
        // Copied for the closure, so a tap names the item itself even if stacks have moved in the
        // bag since the cell was made.
        const int toolsId = tools->getToolsId();
        cell->setTag(toolsId);
        cell->addChild(toolsNode(*tools).get());
        cell->addClickEventListener([this, toolsId](ui::Widget*) { openCard(toolsId); });
        // Reads the content height set by sizeFor above, so the area must be sized before the
        // first cell is placed.
        BagGrid::place(scroll_, cell.get(), shown);
        scroll_->getInnerContainer()->addChild(cell.get());
        ++shown;
    }
}

void PackageToolsLayer::openCard(int toolsId) {
    auto card = ToolsTipsLayer::create();
    // This card is added to the tab before it is filled, the reverse of the equipment and soul
    // cards, so createLayerMenu runs with the card already under its parent.
    addChild(card.get());
    card->createLayerMenu(toolsId);
}

}  // namespace mora
