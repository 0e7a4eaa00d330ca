/*
 * Builds the equipment card from one record and carries out its buttons. createLayerMenu reads the
 * record for the mode, loads the layout, binds the buttons and then fills in the texts, in that
 * order, since binding and filling look up nodes of the layout. An action either sends a request
 * or opens a further screen, tells the host where one is concerned, and closes the card last. The
 * host is found through the card's parent, so it can be reached only while the card is still
 * attached.
 */
#include "src/game/equip/EquipTipsLayer.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/ImageName.h"
#include "src/ScrollList.h"
#include "src/game/effect/Effect.h"
#include "src/game/equip/EquipTipsHost.h"
#include "src/game/package/EquipNode.h"
#include "src/game/strengthen/EquipUpgradeLayer.h"
#include "src/game/strengthen/StrengthenLayer.h"
#include "src/game/tripod/SmeltingLayer.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

constexpr int kLevelsAboveRole = 5;
// Quality from which a piece is an artifact, and from which it can be ranked up.
constexpr int kArtifactQuality = 2;
constexpr int kRankUpQuality = 3;
// Shown strengthen level from which an artifact carries its class prefix.
constexpr int kPrefixLevel = 15;

// The 32 bytes hold "Lv" and the longest int with ease; snprintf would cut a longer text rather
// than overrun.
std::string printed(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

engine::RefPtr<EquipTipsLayer> EquipTipsLayer::create() {
    return engine::RefPtr<EquipTipsLayer>(new EquipTipsLayer());
}

void EquipTipsLayer::createLayerMenu(int equipId, int wearType, int isOn, int strengthen_level,
                                     int tag) {
    equipId_ = equipId;
    wearType_ = wearType;
    record_ = readRecord(equipId, wearType, isOn, tag);
    // Leaves before the layout is loaded, so a card without a piece has no children and no
    // buttons.
    if (!record_) {
        engine::log("EquipTipsLayer: no piece for mode %d (bag position %d, slot %d, mail %d)",
                    isOn, equipId, wearType, tag);
        removeFromParent();
        return;
    }
    loadLayout(kLayout);
    bindButtons(isOn);
    // Only a negative level means the record's own; 0 is a level to show like any other.
    show(strengthen_level < 0 ? record_->getStrengthenLevel() : strengthen_level);
}

void EquipTipsLayer::createWithSmeltingVisible(int equipId, int wearType, int isOn,
                                               int strengthen_level, int tag) {
    createLayerMenu(equipId, wearType, isOn, strengthen_level, tag);
    // The test is needed because without a record no layout was loaded, and there is no button to
    // show.
    if (record_) seek<engine::ui::Button>("Smelting_Button")->setVisible(true);
}

// Each mode reads just one of the arguments: the bag position, the worn slot or the mail's
// position. An unknown mode gives null, which createLayerMenu treats like a missing piece.
EquipItem* EquipTipsLayer::readRecord(int equipId, int wearType, int mode, int tag) const {
    const GlobalData* store = GlobalData::getInstance();
    switch (mode) {
        case EquipTipsMode::Package:
            return store->getEquipItem(equipId);
        case EquipTipsMode::Wear:
        case EquipTipsMode::WearShowOnly:
            return store->getWearEquip(wearType);
        case EquipTipsMode::OtherWear:
            return store->getOtherWearEquip(wearType);
        case EquipTipsMode::InMail:
            return store->getEquipInMailByTag(tag);
        default:
            return nullptr;
    }
}

void EquipTipsLayer::bindButtons(int mode) {
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    // Only the player's own bag and worn pieces have actions. The other modes hide the three
    // action buttons and show Close_Button in their place.
    const bool acts = mode == EquipTipsMode::Package || mode == EquipTipsMode::Wear;
    for (const char* name : {"Left_Button", "Right_Button", "Smelting_Button"}) {
        seek<engine::ui::Button>(name)->setVisible(acts);
    }
    auto* closeButton = onClick("Close_Button", [this] { close(); });
    closeButton->setVisible(!acts);
    closeButton->setPressedActionEnabled(true);
    if (acts) bindActions(mode);
}

void EquipTipsLayer::bindActions(int mode) {
    auto* leftTitle = seek<engine::Sprite>("leftBtn_title");
    auto* rightTitle = seek<engine::Sprite>("RightBtn_title");
    // The handlers that need the piece capture this counted reference by value, so each keeps the
    // record alive for as long as the handler itself exists.
    engine::RefPtr<EquipItem> record = record_;
    if (mode == EquipTipsMode::Package) {
        // Quality decides what the left button of a bag piece does: quality 2 is already an
        // artifact but is still sold, while 3 and above opens the rank-up screen.
        if (record->getQuality() >= kRankUpQuality) {
            leftTitle->setSpriteFrame("upgrade_title.png");
            onClick("Left_Button", [this, record] {
                auto screen = EquipUpgradeLayer::create();
                screen->createLayerMenu(record->getServerId());
                followUp(screen.get());
            });
        } else {
            leftTitle->setSpriteFrame("equip_sold_title.png");
            onClick("Left_Button", [this, record] {
                // Only the request goes out here; the store is not touched, unlike in wear().
                TranscodingSend::getInstance()->setEquipSell(record->getServerId());
                close();
            });
        }
        rightTitle->setSpriteFrame("equip_wear_title.png");
        onClick("Right_Button", [this, record] { wear(record.get(), wearType_); });
    } else {
        leftTitle->setSpriteFrame("equip_takeout_title.png");
        onClick("Left_Button", [this, record] {
            TranscodingSend::getInstance()->setEquipUnwear(record->getServerId());
            // Must come before close(), because host() looks at the card's parent.
            if (EquipTipsHost* h = host()) h->takeoff(wearType_);
            close();
        });
        rightTitle->setSpriteFrame("equip_strengthen_title.png");
        onClick("Right_Button", [this] {
            auto screen = StrengthenLayer::create();
            screen->createLayerMenu(wearType_);
            followUp(screen.get());
        });
    }
    // The handler captures the mode because the card keeps it in no field.
    onClick("Smelting_Button", [this, mode] { openRefining(mode); });
    for (const char* name : {"Left_Button", "Right_Button", "Smelting_Button"}) {
        seek<engine::ui::Button>(name)->setPressedActionEnabled(true);
    }
}

void EquipTipsLayer::openRefining(int mode) {
    // A worn piece goes as position 0 with its record; the screen acts on its server id.
    const int index = mode == EquipTipsMode::Package ? equipId_ : 0;
    followUp(SmeltingLayer::create(index, record_.get()).get());
}

void EquipTipsLayer::followUp(engine::Node* screen) {
    // Without a host the screen goes to the card's plain parent, and with no parent either it is
    // added nowhere. The parent is needed for both, so the card closes only afterwards.
    if (EquipTipsHost* h = host()) {
        h->followUpParent()->addChild(screen);
    } else if (engine::Node* parent = getParent()) {
        parent->addChild(screen);
    }
    close();
}

void EquipTipsLayer::show(int strengthenLevel) {
    const EquipItem& item = *record_;
    const int quality = item.getQuality();
    // From quality 2 the fixed artifact colour replaces the piece's own. The same index colours
    // the icon's frame and the name, so the two agree.
    const int colorIndex = quality >= kArtifactQuality ? ArtifactColorIndex : item.getColor();

    // The icon's decoration follows the piece's own level, whatever level is shown.
    EquipNode::showIcon(seek<engine::Sprite>("Equip_Sprite"), seek<engine::Sprite>("Color_Sprite"),
                        item, colorIndex);
    EquipNode::showJobTitle(seek<engine::Sprite>("Job_Title"), item.getOccupation());

    seek<engine::ui::TextBMFont>("Level_Label")->setString(printed("Lv%d", item.getLevel()));

    std::string name = item.getName();
    // The prefix goes by the shown level, not the record's: a class-2 artifact previewed at 15
    // reads "【仙】赤金法杖+15", at 14 just "赤金法杖+14". An occupation without a title adds nothing.
    if (quality >= kArtifactQuality && strengthenLevel >= kPrefixLevel) {
        name = std::string(getEquipTitle(item.getOccupation()).value_or("")) + name;
    }
    // Level 0 gets no suffix, so the name stands alone.
    if (strengthenLevel > 0) name += "+" + std::to_string(strengthenLevel);
    auto* nameLabel = seek<engine::ui::Text>("EquipName_Label");
    nameLabel->setString(name);
    // An index without a colour leaves the label as the layout made it.
    if (auto color = colorType(colorIndex)) nameLabel->setTextColor(*color);

    seek<engine::ui::Text>("Desc_Text")->setString("描述：" + item.getDescription());
    seek<engine::ui::Text>("Region_Label")
        ->setString("位置：" + std::string(getRegionString(item.getRegion()).value_or("")));
    seek<engine::ui::Text>("Job_Label")
        ->setString("职业：" + std::string(getEquipJobString(item.getOccupation()).value_or("")));
    // The piece's own power, whatever level is shown.
    seek<engine::ui::TextAtlas>("Power_Label")->setString(printed("%d", item.getPower()));
    showAttributes(strengthenLevel);
}

void EquipTipsLayer::showAttributes(int strengthenLevel) {
    auto* scroll = seek<engine::ui::ScrollView>("Attr_Scroll");
    // The attribute list is built to the size of the scroll's visible area, at the level shown.
    const engine::Size view = scroll->getContentSize();
    auto list = record_->createDataLayer(view.width, view.height, strengthenLevel);
    showAtTop(scroll, list.get());
}

int EquipTipsLayer::chooseSlot(const EquipItem& item) const {
    const GlobalData* store = GlobalData::getInstance();
    // A free side wins before any power is compared, the left one first. With both taken the
    // weaker piece gives way: powers 100 and 120 choose left, 120 and 100 choose right. The new
    // piece's own power plays no part.
    auto pair = [&](int left, int right) {
        const EquipItem* l = store->getWearEquip(left);
        const EquipItem* r = store->getWearEquip(right);
        if (!l) return left;
        if (!r) return right;
        // Equal power goes to the right.
        return l->getPower() < r->getPower() ? left : right;
    };
    const int region = item.getRegion();
    // Bracelets and rings have two slots for one region, so they are settled first. For the
    // regions from WEAPON to NECKLACE the region number is itself the slot number.
    if (region == RegionType::WRIST) return pair(WearRegion::LWRIST, WearRegion::RWRIST);
    if (region == RegionType::RING) return pair(WearRegion::LRING, WearRegion::RRING);
    if (region >= RegionType::WEAPON && region <= RegionType::NECKLACE) return region;
    return WearRegion::NOTHING;
}

void EquipTipsLayer::wear(EquipItem* record, int wearType) {
    GlobalData* store = GlobalData::getInstance();
    if (!record) {
        close();
        return;
    }
    // Occupation 0 fits every class.
    if (record->getOccupation() != 0 && record->getOccupation() != store->getRoleJob()) {
        showRichTips(tipsType::System, "角色职业不符");
        close();
        return;
    }
    // The limit itself is allowed: a role of level 5 may wear a level 10 piece, a role of level 4
    // may not.
    if (record->getLevel() > store->getRoleLevel() + kLevelsAboveRole) {
        showRichTips(tipsType::System, "角色等级不足");
        close();
        return;
    }
    // Decides two things: whether the card picks the slot, and which call the host gets at the
    // end.
    const bool chosen = wearType == WearRegion::NOTHING;
    const int slot = chosen ? chooseSlot(*record) : wearType;
    // Stops a piece that chooseSlot found no place for, or a slot outside the range from the
    // caller, before anything is sent or stored.
    if (slot < WearRegion::WEAPON || slot > WearRegion::RRING) {
        engine::log("EquipTipsLayer: piece %d of region %d has no slot", record->getServerId(),
                    record->getRegion());
        close();
        return;
    }
    const int serverId = record->getServerId();
    // The request carries a side, not a slot: 1 for the right wrist or ring and 0 for all others,
    // so a weapon sends 0 as a left ring does.
    const int hand = slot == WearRegion::RWRIST || slot == WearRegion::RRING ? 1 : 0;
    TranscodingSend::getInstance()->setEquipWear(serverId, hand);
    // Changed without waiting for the answer, so the host's call-back below already finds the
    // piece worn.
    store->wearEquipForId(slot, serverId);
    if (EquipTipsHost* h = host()) {
        if (chosen) {
            h->updateFliter();
        } else {
            h->wear(serverId);
        }
    }
    close();
}

EquipTipsHost* EquipTipsLayer::host() const {
    // The cast gives null for a null parent too, so a card that was never added is logged in the
    // same way.
    auto* h = dynamic_cast<EquipTipsHost*>(getParent());
    if (!h) engine::log("EquipTipsLayer: the card's parent is no equipment card host");
    return h;
}

}  // namespace mora
