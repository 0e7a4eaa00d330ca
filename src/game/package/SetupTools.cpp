/*
 * Turns the entries of an award into item cells and appends them to a list the caller owns. fill()
 * hands each entry to cellFor(), which picks a builder by the entry's kind; a builder looks its
 * record up first and answers null when there is none, and fill() skips that entry. For a style
 * that opens cards, fill() then adds the tap handler, and it sets the margin last. A tap looks for
 * the cell's list at that moment and calls openCard() with the list's parent. No state is kept
 * between calls.
 */
#include "src/game/package/SetupTools.h"

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/game/shop/ArtifactTipsLayer.h"
#include "src/game/shop/ToolsIcon.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora::SetupTools {
namespace {

namespace ui = engine::ui;
using CellPtr = engine::RefPtr<ui::Button>;

constexpr float kListWidth = 455;
constexpr float kCellWidth = 86;
constexpr float kCellGap = 19;
// Five cells need 5 * 86 + 4 * 19 = 506, more than the list's 455, so from here on the centring
// formula would give a negative margin (-25.5 for five).
constexpr int kMarginFromCount = 5;
constexpr float kWideMargin = 10;
// The colour frame every equipment cell of a contents preview wears.
constexpr int kPreviewEquipColor = 5;

// Specials are drawn from these rows alone, with no store lookup. The id is also the picture's
// file name, and the colour is written with two digits, so 5 becomes "05.png".
struct Special {
    int id;
    int color;
    const char* name;
};
constexpr Special kSpecials[] = {
    {ItemId::Gem, 5, "元宝"}, {ItemId::Gold, 4, "金币"}, {ItemId::ArtifactPoints, 3, "神器积分"}};

// A cell holding the item node, its count shown; touches are the caller's to turn on.
CellPtr itemCell(engine::RefPtr<engine::Node>& node) {
    // The node goes back through the reference parameter so that the builder can fill its labels
    // and pictures after it has been put into the cell.
    auto cell = ui::Button::create(kCellFrame, kCellFrame);
    cell->setAnchorPoint(engine::Vec2(0, 0));
    cell->setTouchEnabled(false);
    node = ui::LayoutReader::load(kItemNodeLayout);
    cell->addChild(node);
    return cell;
}

// Callers here use the result without a null test, so a node renamed or dropped in the layout must
// be changed in this code too.
template <class T>
T* part(engine::Node* node, const char* name) {
    return engine::ui::seek<T>(node, name);
}

void showCount(engine::Node* node, int count) {
    part<ui::Text>(node, "Number_Label")->setString(formatted("%d", count));
}

CellPtr toolsCell(int toolsId, int count) {
    // The lookup comes before any node is loaded, so an unknown id costs nothing and gives a null
    // cell.
    const ToolsItem* row = GlobalData::getInstance()->getToolsItemInXml(toolsId);
    if (!row) return nullptr;
    engine::RefPtr<engine::Node> node;
    CellPtr cell = itemCell(node);
    showToolsIcon(part<engine::Sprite>(node.get(), "Item_Sprite"),
                  part<engine::Sprite>(node.get(), "Color_Sprite"), toolsId, row->getQuality());
    part<ui::Text>(node.get(), "Name_Label")->setString(row->getName());
    showCount(node.get(), count);
    return cell;
}

CellPtr equipCell(int equipId, int count, bool fullIcon) {
    const EquipItem* row = GlobalData::getInstance()->getEquipItemInXml(equipId);
    if (!row) return nullptr;
    engine::RefPtr<engine::Node> node;
    CellPtr cell = itemCell(node);
    auto* icon = part<engine::Sprite>(node.get(), "Item_Sprite");
    // An award row names the picture by the last three digits, so 12111 gives "111.png"; a
    // contents preview uses the whole id, "12111.png".
    icon->setSpriteFrame(formatted("%d.png", fullIcon ? equipId : equipId % 1000));
    equipEffect(row, icon);
    part<engine::Sprite>(node.get(), "Color_Sprite")
        ->setSpriteFrame(formatted("%02d.png", fullIcon ? kPreviewEquipColor : row->getColor()));
    part<ui::Text>(node.get(), "Name_Label")->setString(row->getName());
    showCount(node.get(), count);
    return cell;
}

// Souls have their own node instead of the item node. With no soul handler set the result is null,
// the same as for an unknown soul.
CellPtr soulCell(int soulId) {
    SoulDataHandler* souls = soulHandler.get();
    std::optional<SoulEntry> entry = souls ? souls->getSoulInXmlForId(soulId) : std::nullopt;
    if (!entry) return nullptr;
    auto cell = ui::Button::create(kCellFrame, kCellFrame);
    cell->setAnchorPoint(engine::Vec2(0, 0));
    cell->setTouchEnabled(false);
    cell->addChild(soulNode(*entry));
    return cell;
}

// The node a card opened from a cell goes on: the parent of the cell's list.
engine::Node* cardParentOf(const engine::Node* cell) {
    // The list need not be the cell's direct parent, so the climb goes on until a ListView is met.
    // A cell outside a list gives null, and its tap then opens nothing.
    for (engine::Node* n = cell->getParent(); n; n = n->getParent()) {
        if (dynamic_cast<ui::ListView*>(n)) return n->getParent();
    }
    return nullptr;
}

// Specials return here and keep their touches off.
void opensCard(ui::Button* cell, const AwardEntry& entry) {
    if (!opensACard(entry.type)) return;
    cell->setTouchEnabled(true);
    cell->setSwallowTouches(false);
    // Kind and id are copied into the handler because the entry belongs to the caller's row; the
    // row create() passes is a temporary that is gone long before a tap.
    cell->addClickEventListener([type = entry.type, id = entry.id](ui::Widget* sender) {
        if (engine::Node* parent = cardParentOf(sender)) openCard(type, id, parent);
    });
}

CellPtr cellFor(const AwardEntry& entry, const CellStyle& style) {
    switch (entry.type) {
        case ItemType::Tools:
            return toolsCell(entry.id, entry.count);
        case ItemType::Equip:
            return equipCell(entry.id, entry.count, style.fullEquipIcon);
        case ItemType::Special:
            return getSpecial(entry.id, entry.count);
        case ItemType::Soul:
            return soulCell(entry.id);
        default:
            return nullptr;
    }
}

}  // namespace

// Keep this in step with the branches of openCard(): a kind named only here would get a touchable
// cell whose tap opens nothing.
bool opensACard(int itemType) {
    return itemType == ItemType::Tools || itemType == ItemType::Equip || itemType == ItemType::Soul;
}

void openCard(int itemType, int id, engine::Node* parent) {
    if (itemType == ItemType::Tools) {
        auto card = ToolsTipsLayer::create();
        // The tools card is added before it is built, because without a record createLayerMenu()
        // takes it off its parent. Built first, the empty card would be added afterwards and stay.
        parent->addChild(card.get());
        card->createLayerMenu(id, true);
    } else if (itemType == ItemType::Equip) {
        auto card = ArtifactTipsLayer::create();
        card->createLayerMenu(GlobalData::getInstance()->getEquipItemInXml(id));
        parent->addChild(card.get());
    } else if (itemType == ItemType::Soul) {
        SoulDataHandler* souls = soulHandler.get();
        std::optional<SoulEntry> soul = souls ? souls->getSoulInXmlForId(id) : std::nullopt;
        if (!soul) return;
        auto card = SoulTipsLayer::create();
        card->createLayerMenu(*soul, SoulTipsMode::Preview);
        parent->addChild(card.get());
    }
}

float leadingMargin(int counted) {
    if (counted >= kMarginFromCount) return kWideMargin;
    const float n = static_cast<float>(counted);
    // One entry gives (455 - 86) / 2 = 184.5 and two give (455 - 172 - 19) / 2 = 132. For none the
    // gap term turns positive and the result is 237, on a list without cells.
    return (kListWidth - kCellWidth * n - kCellGap * (n - 1)) / 2;
}

// The list must not be null here; create() tests that before it calls.
void fill(ui::ListView* list, const AwardRow& row, const CellStyle& style) {
    for (const AwardEntry& entry : row.entries) {
        CellPtr cell = cellFor(entry, style);
        if (!cell) continue;
        if (style.opensCards) opensCard(cell.get(), entry);
        list->pushBackCustomItem(cell.get());
    }
    // The margin follows the row's own count and not the cells made, so an entry that was skipped
    // for want of a record still shifts the row.
    list->setLeadingMargin(style.margin ? style.margin(row.counted) : leadingMargin(row.counted));
}

void create(ui::ListView* list, std::string_view award) {
    if (!list) {
        // A string_view need not end in a zero byte, so its length is passed along for "%.*s".
        engine::log("SetupTools: no list to fill with \"%.*s\"", static_cast<int>(award.size()),
                    award.data());
        return;
    }
    fill(list, awardListRow(award), CellStyle{});
}

CellPtr getTools(int toolsId, int count) {
    return toolsCell(toolsId, count);
}

CellPtr getEquip(int equipId, int count) {
    return equipCell(equipId, count, false);
}

// An id outside kSpecials falls through the loop and gives null, so a new special needs a row
// there.
CellPtr getSpecial(int specialId, int count) {
    for (const Special& s : kSpecials) {
        if (s.id != specialId) continue;
        engine::RefPtr<engine::Node> node;
        CellPtr cell = itemCell(node);
        part<engine::Sprite>(node.get(), "Item_Sprite")->setSpriteFrame(formatted("%d.png", s.id));
        part<engine::Sprite>(node.get(), "Color_Sprite")
            ->setSpriteFrame(formatted("%02d.png", s.color));
        part<ui::Text>(node.get(), "Name_Label")->setString(s.name);
        showCount(node.get(), count);
        return cell;
    }
    return nullptr;
}

void showSoul(engine::Node* node, const SoulEntry& soul) {
    auto* icon = part<engine::Sprite>(node, "Soul_Sprite");
    icon->setSpriteFrame(formatted("%d.png", soul.id));
    soulEffect(soul.quality, icon);
    part<engine::Sprite>(node, "Color_Sprite")->setSpriteFrame(formatted("%02d.png", soul.grade));
    auto* name = part<ui::Text>(node, "Name_Label");
    // A soul grade of 2 adds "+2" to the name; at 0 the plain name stands. This is a different
    // value from the tier in grade, which picks the frame and the colour.
    name->setString(soul.soulGrade > 0 ? soul.name + formatted("+%d", soul.soulGrade) : soul.name);
    // For a tier without a colour the name keeps the one set in the layout.
    if (auto color = colorType(soul.grade)) name->setTextColor(*color);
    part<ui::Text>(node, "Grade_Label")->setString(formatted("%d", soul.grade));
    part<engine::Node>(node, "Level_Label")->setVisible(false);
    part<engine::Node>(node, "Level_Box")->setVisible(false);
}

engine::RefPtr<engine::Node> soulNode(const SoulEntry& soul) {
    auto node = ui::LayoutReader::load(kSoulNodeLayout);
    // A cell that opens a card takes the tap itself; the node's own button would hold it.
    part<ui::Button>(node.get(), "Soul_Button")->setTouchEnabled(false);
    showSoul(node.get(), soul);
    return node;
}

// The count is dropped, as a soul cell has no label for it.
CellPtr getSoul(int soulId, int /*count*/) {
    return soulCell(soulId);
}

// The default style asks for cards, but only fill() acts on that flag, so this cell stays
// untouchable.
CellPtr cellOf(const AwardEntry& entry) {
    return cellFor(entry, CellStyle{});
}

}  // namespace mora::SetupTools
