/*
 * Runs the part of the character screen that its equipment and soul views have in common. A view
 * loads its layout, then calls bindCharacter, bindSlotButtons and listenCharacter in that order,
 * so the widgets exist before an event can ask for a redraw. Values come from the live role record
 * in GlobalData and go out through the role panel, the family name and the floating tips. The
 * attribute pane and the list pane take turns: showing one hides the other.
 */
#include "src/game/role/CharacterView.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/role/RoleAttribute.h"
#include "src/game/strengthen/LuckUseLayer.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"
#include "src/tips/TipsBoxLayer.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// Used for the text of the confirm box alone. The request goes out without an amount, so a new
// value here changes what the player reads and nothing else.
constexpr int kWashedKill = 100;
constexpr const char* kWashTitle = "wash_title.png";
const engine::Color3B kRise(0, 255, 0), kFall(255, 0, 0);

// Read at slot - 1, so the names must stay in the order of the WearRegion values from WEAPON to
// RRING. Two names swapped would bind a tap to the wrong slot.
constexpr const char* kSlotButtons[] = {"Weapon_Button", "Breastplate_Button", "Helmet_Button",
                                        "Shoe_Button",   "Necklace_Button",    "LWrist_Button",
                                        "LRing_Button",  "RWrist_Button",      "RRing_Button"};

}  // namespace

void CharacterView::bindCharacter() {
    panel_ = seek<engine::Node>("Panel_Equip");
    rolePanel_.bind(layoutRoot());
    familyName_ = seek<ui::Text>("family_name");
    attrPane_ = seek<ui::ScrollView>("Attr_ScrollView");
    listPane_ = seek<ui::ScrollView>("Equip_ScrollView");

    onClick("Back_Button", [this] {
        // The hub's badges follow what was worn or taken off here.
        dispatchEvent("Check_New_Tip");
        clear();
    })->setPressedActionEnabled(true);
    onClick("Shield_Button", [] {
        showRichTips(tipsType::System, "暂未开放");
    })->setPressedActionEnabled(true);
    onClick("Role_Button", [this] { showAttributePane(); })->setPressedActionEnabled(true);
    onClick("Kill_Button", [this] { openWash(); })->setPressedActionEnabled(true);
    // This button is sought inside the attribute pane, so attrPane_ has to be set first.
    auto* luck = seek<ui::Button>(attrPane_, "Luck_Button");
    luck->setPressedActionEnabled(true);
    luck->addClickEventListener([this](ui::Widget*) { addChild(LuckUseLayer::create().get()); });

    listPane_->setVisible(false);
    // Last, because it writes to familyName_ and rolePanel_, both bound above. With no role record
    // yet it writes nothing, and the layout's own texts stay until "Update_Role" comes.
    refreshRole();
}

void CharacterView::listenCharacter() {
    listen("Update_Role", [this] { refreshRole(); });
    listen("Equip_AttributeChange", [this] { floatAttributeChanges(); });
    listen("Wash_Pk_Value", [this] { onWashed(); });
}

void CharacterView::refreshRole() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role) return;
    familyName_->setString(role->getRoleExtendData("family_name"));
    rolePanel_.fill(*role);
}

void CharacterView::showAttributePane() {
    attrPane_->setVisible(true);
    listPane_->setVisible(false);
}

void CharacterView::showListPane() {
    listPane_->setVisible(true);
    attrPane_->setVisible(false);
}

// The event carries no numbers: the tips come from comparing the two records the store holds, so
// without both of them none is shown.
void CharacterView::floatAttributeChanges() {
    GlobalData* store = GlobalData::getInstance();
    const RoleData* before = store->getOldRoleData();
    const RoleData* after = store->getRoleData();
    if (!before || !after) return;
    const engine::Size size = panel_->getContentSize();
    // Half the size is added to the position, which takes the position as the panel's lower left
    // corner: at (10, 20) and 200 by 100, the tips start from (110, 70).
    const engine::Vec2 centre(panel_->getPositionX() + size.width / 2,
                              panel_->getPositionY() + size.height / 2);
    // The map is ordered by key, so the tips come in key order, not in the order of the table's
    // rows: "Accuracy" before "Crit", "Crit" before "Hp".
    for (const auto& [key, entry] : RoleAttribute::getInstance().RoleBaseAttribute) {
        const long long change = RoleAttribute::change(entry, *before, *after);
        if (change == 0) continue;
        showAttributeTips(RoleAttribute::changeText(entry, change), change > 0 ? kRise : kFall,
                          centre);
    }
}

void CharacterView::openWash() {
    GlobalData* store = GlobalData::getInstance();
    const ToolsItem* drug = store->getToolsItemInXml(ItemId::KillWashDrug);
    // An item missing from the table gives an empty name, and the box still opens.
    const std::string name = drug ? drug->getName() : std::string();
    const int count = store->getToolsItemCountForId(ItemId::KillWashDrug);
    // The name is a run of its own, never read as markup.
    const TipsPiece drugName = TipsPiece::literal(name, engine::Color4B(TipsBoxLayer::kYellow));
    const std::vector<PieceList> lines = {
        {"是否用", drugName, "消除", formatted("{g=[%d点]}", kWashedKill), "杀戮值"},
        {"当前背包中有", formatted("{g=[%d个]}", count), drugName, "可使用"},
    };
    // Sent with no drug held too: the service refuses it by the common error road.
    tipsLayer = TipsBoxLayer::create(kWashTitle, lines,
                                     [] { TranscodingSend::getInstance()->washPkValue(); });
    addChild(tipsLayer.get());
}

void CharacterView::onWashed() {
    // No box has been opened here, or its answer was already handled: the event passes without a
    // tip. Clearing the pointer below is what keeps a second event from announcing success again.
    if (!tipsLayer) return;
    showRichTips(tipsType::System, "使用成功");
    tipsLayer = nullptr;
}

// The tap handler keeps its own copy of onTap, since the reference passed in may be gone by the
// time the player taps.
void CharacterView::bindSlotButtons(
    const std::function<engine::RefPtr<engine::Node>(int slot)>& makeNode,
    const std::function<void(int slot)>& onTap) {
    for (int slot = WearRegion::WEAPON; slot <= WearRegion::RRING; ++slot) {
        auto* button = onClick(kSlotButtons[slot - 1], [onTap, slot] { onTap(slot); });
        slotButtons_[slot] = button;
        auto node = makeNode(slot);
        const engine::Size size = button->getContentSize();
        // The position is in the button's own coordinates, from its lower left corner: a button of
        // 80 by 80 gets its node at (40, 40).
        node->setPosition(size.width / 2, size.height / 2);
        button->addChild(node);
    }
}

// Looks up without inserting, so a slot that was never bound gives null and leaves the map as it
// was.
ui::Button* CharacterView::slotButton(int slot) const {
    auto it = slotButtons_.find(slot);
    return it == slotButtons_.end() ? nullptr : it->second;
}

void CharacterView::fillListPane(int count,
                                 const std::function<engine::RefPtr<ui::Button>(int i)>& makeCell) {
    showListPane();
    listPane_->removeAllChildren();
    listPane_->jumpToTop();
    // The height is one pitch per cell, gaps included: 3 cells make 420. A negative count is taken
    // as 0, and the loop below then makes no cell.
    listPane_->setInnerContainerSize(
        engine::Size(kListWidth, kCellPitch * static_cast<float>(std::max(count, 0))));
    // The inner area is never lower than the pane: the list hangs from its top.
    const float top = listPane_->getInnerContainerSize().height;
    for (int i = 0; i < count; ++i) {
        auto cell = makeCell(i);
        if (!cell) continue;
        // This is the top edge of the cell, as listCell anchors it there. With a top of 420, cells
        // 0, 1 and 2 hang from 420, 280 and 140; in a pane 600 high they hang from 600, 460 and
        // 320.
        cell->setPosition(kListWidth / 2, top - kCellPitch * static_cast<float>(i));
        listPane_->getInnerContainer()->addChild(cell.get());
    }
    listPane_->jumpToTop();
}

// The listeners go before the other view is made, so one event is not handled by both. Nothing
// that touches a member may follow replaceWith, because this view goes with it.
void CharacterView::switchTo(const std::function<engine::RefPtr<engine::Node>()>& make) {
    stopListening();
    replaceWith(make().get());
}

engine::RefPtr<ui::Button> CharacterView::listCell(const std::string& name, int tag,
                                                   engine::Node* content) {
    auto cell = ui::Button::create(kCellFrame, kCellFrame);
    cell->setName(name);
    cell->setTag(tag);
    // Scaling works about the anchor, so at 85 % the top edge stays where fillListPane puts it and
    // the spare room falls below and at the sides.
    cell->setAnchorPoint(engine::Vec2(0.5f, 1));
    cell->setScale(kCellScale);
    cell->addChild(content);
    return cell;
}

}  // namespace mora
