/*
 * Turns a piece of equipment into a filled list cell in two steps: the caller picks a Look, then
 * create loads the layout and writes the piece and that Look into it. bagLook starts from ownLook
 * and overrides just what differs for an artifact. showIcon and showJobTitle work on sprites
 * handed to them, so they do not depend on this layout.
 */
#include "src/game/package/EquipNode.h"

#include "engine/render/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/WidgetLookup.h"
#include "native/equip/EquipItem.h"
#include "native/net/TranscodingSend.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/effect/Effect.h"
#include "src/moraDefine.h"

namespace mora {

namespace ui = engine::ui;

namespace {

constexpr int kArtifactQuality = 2;
constexpr int kTitledFrom = 15;

}  // namespace

EquipNode::Look EquipNode::ownLook(const EquipItem& item) {
    const int level = item.getStrengthenLevel();
    return {item.getColor(),
            level > 0 ? formatted("%s+%d", item.getName().c_str(), level) : item.getName()};
}

// An artifact at level 14 changes its colour but keeps the name from ownLook, "name+14"; at level
// 15 it becomes "prefixname+15". A class without a title gives an empty prefix.
EquipNode::Look EquipNode::bagLook(const EquipItem& item) {
    if (item.getQuality() < kArtifactQuality) return ownLook(item);
    Look look = ownLook(item);
    look.colorIndex = ArtifactColorIndex;
    const int level = item.getStrengthenLevel();
    if (level >= kTitledFrom)
        look.name = formatted("%s%s+%d",
                              std::string(getEquipTitle(item.getOccupation()).value_or("")).c_str(),
                              item.getName().c_str(), level);
    return look;
}

engine::RefPtr<engine::Node> EquipNode::create(const EquipItem& item, const Look& look) {
    auto node = ui::LayoutReader::load(kLayout);
    showIcon(ui::seek<engine::Sprite>(node.get(), "Equip_Sprite"),
             ui::seek<engine::Sprite>(node.get(), "Color_Sprite"), item, look.colorIndex);
    showJobTitle(ui::seek<engine::Sprite>(node.get(), "Job_Title"), item.getOccupation());
    ui::seek<ui::TextBMFont>(node.get(), "Level_Label")
        ->setString(formatted("Lv%d", item.getLevel()));
    auto* name = ui::seek<ui::Text>(node.get(), "Name_Label");
    name->setString(look.name);
    // An index without a colour leaves the name in the layout's own colour.
    if (auto color = colorType(look.colorIndex)) name->setTextColor(*color);
    ui::seek<ui::Text>(node.get(), "Region_Label")
        ->setString("位置：" + std::string(getRegionString(item.getRegion()).value_or("")));

    auto* lock = ui::seek<ui::CheckBox>(node.get(), "Lock_Check");
    // Set before the listener is attached, so showing the current state cannot send a lock
    // request.
    lock->setSelected(item.getLocked() != 0);
    // The closure keeps the id, not the item, so it does not depend on how long the store keeps
    // that object.
    const int serverId = item.getServerId();
    lock->addEventListener([serverId](ui::CheckBox*, ui::CheckBox::EventType type) {
        TranscodingSend::getInstance()->setEquipLocked(
            serverId, type == ui::CheckBox::EventType::Selected ? 1 : 0);
    });
    return node;
}

void EquipNode::showIcon(engine::Sprite* icon, engine::Sprite* frame, const EquipItem& item,
                         int colorIndex) {
    // The picture is named by the last three digits of the id without padding: 12045 gives
    // "45.png". The frame below is padded to two digits, so index 6 gives "06.png".
    icon->setSpriteFrame(formatted("%d.png", item.getEquipId() % 1000));
    // Drops what an earlier call hung on the same icon, so a reused sprite does not keep the last
    // piece's decorations.
    icon->removeAllChildren();
    equipEffect(&item, icon);
    frame->setSpriteFrame(formatted("%02d.png", colorIndex));
}

void EquipNode::showJobTitle(engine::Sprite* badge, int occupation) {
    // Occupation 0 or below is never looked up. Visibility is set both ways, so a reused badge
    // comes back for a piece that has a title.
    auto titleFrame = occupation > 0 ? getEquipTitleName(occupation) : std::nullopt;
    badge->setVisible(titleFrame.has_value());
    if (titleFrame) badge->setSpriteFrame(*titleFrame);
}

}  // namespace mora
