/*
 * Turns the game's short text codes and numeric keys into what the screens show: names, colours,
 * counts, unlock messages and selection frames. Items are looked up in the shared global data,
 * while conditions, colours and actions come from fixed tables.
 */
#include "src/moraDefine.h"

#include "engine/core/Node.h"
#include "native/store/GlobalData.h"
#include "src/AwardString.h"

namespace mora {

// Reads the first entry only. Unreadable text or a count of 0 or less gives no value, but a
// readable entry with an unknown id or type gives an ItemInfo left at its defaults, so callers
// must tell the two apart.
std::optional<ItemInfo> getItemInfo(std::string_view text) {
    std::size_t pos = 0;
    auto entry = nextAwardEntry(text, pos);
    if (!entry || entry->count <= 0) return std::nullopt;

    ItemInfo info;
    GlobalData* store = GlobalData::getInstance();
    switch (entry->type) {
        case ItemType::Tools:
            if (auto tools = store->getToolsItemForId(entry->id)) {
                info.name = tools->getName();
                info.color = tools->getQuality();
                info.count = entry->count;
            }
            break;
        case ItemType::Equip:
            if (auto equip = store->getEquipItemForId(entry->id)) {
                info.name = equip->getName();
                info.color = equip->getColor();
                // Equipment and souls count as one, whatever number the text holds.
                info.count = 1;
            }
            break;
        case ItemType::Special:
            if (entry->id == ItemId::Gem || entry->id == ItemId::Gold) {
                info.name = entry->id == ItemId::Gem ? "元宝" : "金币";
                info.color = ColorType::GOLD;
                info.count = entry->count;
            }
            break;
        case ItemType::Soul:
            if (auto soul = store->getSoulItemForId(entry->id)) {
                info.name = soul->getName();
                info.color = soul->getGrade();
                info.count = 1;
            }
            break;
        default:
            break;
    }
    return info;
}

// Ids without a matching item are skipped, so the list can be shorter than the text and positions
// need not match.
std::vector<EquipInfo> getEquipInfo(std::string_view text) {
    std::vector<EquipInfo> list;
    GlobalData* store = GlobalData::getInstance();
    for (int id : readEquipIdList(text)) {
        if (auto equip = store->getEquipItemForId(id))
            list.push_back({equip->getName(), equip->getColor()});
    }
    return list;
}

// Without role data the condition counts as not met, and its message is returned. A key that has
// no condition gets the default result.
OpenCheck checkOpen(int key) {
    const OpenCondition* condition = openCondiction.find(key);
    if (!condition) return {};
    auto role = GlobalData::getInstance()->getRoleData();
    if (role && role->getLevel() >= condition->level) return {true, {}};
    return {false, PieceList(condition->message.begin(), condition->message.end())};
}

std::optional<engine::Color4B> colorType(int index) {
    return colorTable.lookup(index);
}

std::optional<std::string_view> actionTypeString(int kind) {
    return actionTable.lookup(kind);
}

// The frame sits two levels down, and cell and inner node carry the same tag. A missing tag or
// node is passed over quietly.
void setSelectBox(engine::Node* container, std::optional<int> lastTag, std::optional<int> curTag) {
    if (!container) return;
    auto selectFrame = [container](int tag) -> engine::Node* {
        engine::Node* cell = container->getChildByTag(tag);
        engine::Node* inner = cell ? cell->getChildByTag(tag) : nullptr;
        return inner ? inner->getChildByName("Select_Sprite") : nullptr;
    };
    // Hiding comes first, so when both tags are equal the frame ends up visible.
    if (lastTag) {
        if (engine::Node* frame = selectFrame(*lastTag)) frame->setVisible(false);
    }
    if (curTag) {
        if (engine::Node* frame = selectFrame(*curTag)) frame->setVisible(true);
    }
}

}  // namespace mora
