/*
 * Answers queries about the player's data from two sources: record lists kept in the store and
 * rows of config_. The queries return borrowed pointers or copied values, and report a missing
 * entry as nullptr, an empty optional or a fixed default. Equipment and souls share one pair of
 * templates that move a piece between its bag and its slots, so a piece sits in one place at a
 * time. The equipment filters store bag indexes in filteredEquip_, which getFilterEquipListTag
 * reads afterwards, so a filter must run before the tags are read.
 */
#include "native/store/GlobalData.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "engine/core/UserDefault.h"
#include "native/net/TranscodingSend.h"

namespace mora {
namespace {

// Hands out the owning pointer itself, so creating, dropping and peeking at the store work on the
// same variable. It is built empty on the first call.
std::unique_ptr<GlobalData>& slot() {
    static std::unique_ptr<GlobalData> instance;
    return instance;
}

// The record of the list whose `id` is `key`, nullptr when none is.
template <class T>
T* findBy(const std::vector<engine::RefPtr<T>>& list, int (T::*id)() const, int key) {
    // A linear search in which the first match wins. Each entry is dereferenced unchecked, so the
    // list must hold no null entries; slot arrays, where null means empty, need their own loop.
    // The result is borrowed from the list.
    for (const auto& item : list) {
        if (((*item).*id)() == key) return item.get();
    }
    return nullptr;
}

// Local wearing of a bag piece (equipment, souls): the bag piece goes on the slot, a piece
// worn there goes back to the bag.
template <class T>
void wearFromBag(std::vector<engine::RefPtr<T>>& bag, std::array<engine::RefPtr<T>, 10>& slots,
                 int slot, int serverId) {
    // The arrays have ten cells so that a slot number is its own index; cell 0 stays unused.
    if (slot < 1 || slot > 9) return;
    auto it = std::find_if(bag.begin(), bag.end(),
                           [&](const auto& p) { return p->getServerId() == serverId; });
    if (it == bag.end()) return;
    // This reference keeps the piece alive once the bag's own is erased. An unknown id has already
    // returned, with bag and slots untouched.
    engine::RefPtr<T> piece = *it;
    // Erasing must come before the push_back below, which may reallocate the bag and invalidate
    // the iterator. With bag [B, C] and A worn on slot 3, wearing B leaves bag [C, A] and B on
    // slot 3.
    bag.erase(it);
    auto& worn = slots[static_cast<size_t>(slot)];
    if (worn) {
        // Slot 0 marks a piece as lying in the bag.
        worn->setSlot(0);
        bag.push_back(worn);
    }
    piece->setSlot(slot);
    worn = piece;
}

template <class T>
void takeOffToBag(std::vector<engine::RefPtr<T>>& bag, std::array<engine::RefPtr<T>, 10>& slots,
                  int slot) {
    if (slot < 1 || slot > 9) return;
    auto& worn = slots[static_cast<size_t>(slot)];
    if (!worn) return;
    worn->setSlot(0);
    // The bag takes its reference before the cell is cleared. As worn refers to the cell itself,
    // the reverse order would push a null entry into the bag.
    bag.push_back(worn);
    worn = nullptr;
}

// RegionType of a piece -> the slots it may go on.
std::vector<int> slotsForRegion(int region) {
    if (region >= 1 && region <= 5) return {region};
    // Regions 6 and 7 have two slots each, so slots 8 and 9 take pieces of region 6 and 7, not of
    // a region with their own number. Unlisted regions give an empty list, which makes fitsSlot
    // refuse the piece everywhere.
    if (region == 6) return {6, 8};
    if (region == 7) return {7, 9};
    return {};
}

}  // namespace

GlobalData* GlobalData::getInstance() {
    auto& s = slot();
    // The constructor is private, so std::make_unique could not call it; the member function can
    // use new directly.
    if (!s) s.reset(new GlobalData());
    return s.get();
}

// Pointers to the store obtained earlier dangle after this call, so fetch the store again through
// getInstance() instead of keeping it across a log-out.
void GlobalData::destroyInstance() {
    slot().reset();
}

GlobalData* GlobalData::instanceIfAny() {
    return slot().get();
}

// These four records exist from the start because the getters in the header read through role_ and
// battle_ without a null check. Others, such as player_ and offline_, stay null until something
// fills them.
GlobalData::GlobalData()
    : role_(RoleData::create()),
      oldRole_(RoleData::create()),
      tripod_(engine::makeRef<TripodData>()),
      battle_(engine::makeRef<BattleRecord>()) {}

// An unknown key and a stored empty text give the same result.
std::string GlobalData::getMessage(const std::string& key) const {
    auto it = messages_.find(key);
    return it == messages_.end() ? std::string() : it->second;
}

void GlobalData::setMessage(const std::string& key, const std::string& text) {
    messages_[key] = text;
}

int GlobalData::getSdk() const {
    return engine::UserDefault::getInstance()->getIntegerForKey("sdk_channel", 0);
}

GameServerData* GlobalData::getGameServerForId(int serverId) const {
    return findBy(servers_, &GameServerData::getServerId, serverId);
}

// Ids other than 1 and 2 are ignored without a sign, so the caller has to route those entries to
// addItem itself.
void GlobalData::addMoneyToRole(int id, int count) {
    if (id == 1) {
        role_->add(RoleData::Gem, count);
    } else if (id == 2) {
        role_->add(RoleData::Gold, count);
    }
}

EquipItem* GlobalData::getEquipItemForId(int serverId) const {
    return findBy(equipBag_, &EquipItem::getServerId, serverId);
}

// Empty slots are null here, so findBy, which dereferences each entry, cannot be used.
EquipItem* GlobalData::getWearEquipForId(int serverId) const {
    for (const auto& e : wearEquip_) {
        if (e && e->getServerId() == serverId) return e.get();
    }
    return nullptr;
}

void GlobalData::wearEquipForId(int slot, int serverId) {
    wearFromBag(equipBag_, wearEquip_, slot, serverId);
}

void GlobalData::takeoffEquip(int slot) {
    takeOffToBag(equipBag_, wearEquip_, slot);
}

// An occupation of 0 or less suits any class. At role level 30 a piece of level 35 passes and one
// of level 36 does not.
bool GlobalData::canWear(const EquipItem& item) const {
    int job = role_->getOccupation();
    bool classFits = item.getOccupation() <= 0 || item.getOccupation() == job;
    return classFits && item.getLevel() <= role_->getLevel() + 5;
}

// Compares with the piece on this slot alone, and equal power is no gain. With powers 150 on slot
// 6 and 100 on slot 8, a wearable region 6 piece of power 120 fits slot 8 but not slot 6.
bool GlobalData::fitsSlot(const EquipItem& item, int slot) const {
    auto slots = slotsForRegion(item.getRegion());
    if (std::find(slots.begin(), slots.end(), slot) == slots.end() || !canWear(item)) return false;
    const EquipItem* worn = getWearEquip(slot);
    return !worn || item.getPower() > worn->getPower();
}

bool GlobalData::checkHaveCanWearEquip() const {
    for (int slot = 1; slot <= 9; ++slot) {
        if (checkHaveCanWearEquipByRegion(slot)) return true;
    }
    return false;
}

// The argument is a slot from 1 to 9, not a region: 8 asks about the second slot of region 6.
// Other numbers give false, since slotsForRegion lists no such slot.
bool GlobalData::checkHaveCanWearEquipByRegion(int slot) const {
    return std::any_of(equipBag_.begin(), equipBag_.end(),
                       [&](const auto& e) { return fitsSlot(*e, slot); });
}

// Level plays no part here, unlike in canWear, so pieces too high for the role stay in the list.
// The class is the caller's job, not the role's.
int GlobalData::filterEquipListForOccupationAndRegion(int job, int regionType) {
    return filterEquipList([job, regionType](const EquipItem& e) {
        const bool fits = e.getOccupation() <= 0 || e.getOccupation() == job;
        return fits && e.getRegion() == regionType;
    });
}

// Region 0 has no special meaning here, while classifyEquipRegionCount takes it as every piece.
int GlobalData::filterEquipListForRegion(int regionType) {
    return filterEquipList(
        [regionType](const EquipItem& e) { return e.getRegion() == regionType; });
}

int GlobalData::filterEquipListForColor(int colorType) {
    return filterEquipList([colorType](const EquipItem& e) { return e.getColor() == colorType; });
}

// Replaces the previous filter's result. The stored indexes match the bag only as it stands now:
// wearing or taking off a piece shifts entries without updating them, so filter again after such a
// change.
int GlobalData::filterEquipList(const std::function<bool(const EquipItem&)>& keep) {
    filteredEquip_.clear();
    for (size_t i = 0; i < equipBag_.size(); ++i)
        if (keep(*equipBag_[i])) filteredEquip_.push_back(static_cast<int>(i));
    return static_cast<int>(filteredEquip_.size());
}

int GlobalData::classifyEquipRegionCount(int regionType) const {
    return static_cast<int>(std::count_if(equipBag_.begin(), equipBag_.end(), [&](const auto& e) {
        return regionType == 0 || e->getRegion() == regionType;
    }));
}

int GlobalData::classifyEquipColorCount(int colorType) const {
    return static_cast<int>(std::count_if(equipBag_.begin(), equipBag_.end(), [&](const auto& e) {
        return e->getColor() == colorType;
    }));
}

// The -1 can go straight into getEquipItem, which answers nullptr for it.
int GlobalData::getFilterEquipListTag(int index) const {
    if (index < 0 || index >= static_cast<int>(filteredEquip_.size())) return -1;
    return filteredEquip_[static_cast<size_t>(index)];
}

ToolsItem* GlobalData::getToolsItemForId(int toolsId) const {
    return findBy(tools_, &ToolsItem::getToolsId, toolsId);
}

int GlobalData::getToolsItemCountForId(int toolsId) const {
    const ToolsItem* t = getToolsItemForId(toolsId);
    return t ? t->getQuantity() : 0;
}

// With 5 held, n = 3 gives 2 and n = 6 gives -1. A tool not in the bag counts as 0 held, so n = 0
// then gives 0, not a refusal.
int GlobalData::useToolsItemForId(int toolsId, int n) const {
    int held = getToolsItemCountForId(toolsId);
    if (n < 0 || held < n) return -1;
    return held - n;
}

// Takes the level itself, while the next two methods take an index and add 1: index 0 there reads
// the row that level 1 reads here.
std::optional<int> GlobalData::getEquipSwallowNeedExp(int level) const {
    const auto* row = config_.swallowByLevel(level);
    return row ? std::optional<int>(row->needExp) : std::nullopt;
}

std::optional<int> GlobalData::getEquipSwallowTotalExp(int index) const {
    const auto* row = config_.swallowByLevel(index + 1);
    return row ? std::optional<int>(row->totalExp) : std::nullopt;
}

std::optional<std::string> GlobalData::getEquipSwallowAttrByRegion(int index, int region) const {
    const auto* row = config_.swallowByLevel(index + 1);
    if (!row || region < 1 || region > static_cast<int>(row->attrs.size())) return std::nullopt;
    // Regions count from 1 and attrs from 0, so region 1 reads the first text.
    return row->attrs[static_cast<size_t>(region - 1)];
}

// A negative count takes tools away. A stack that reaches 0 or less is removed, so 5 held with
// count -5 leaves no entry; a negative count for a tool not held does nothing.
void GlobalData::addItem(int toolsId, int count) {
    ToolsItem* t = getToolsItemForId(toolsId);
    if (!t) {
        if (count <= 0) return;
        tools_.push_back(ToolsItem::stack(toolsId, count, config_.toolsById(toolsId)));
        return;
    }
    // Adding in long long keeps the sum from overflowing int: 2147483600 held plus 100 is cut to
    // 2147483647 below instead of wrapping to a negative number and deleting the stack.
    long long quantity = static_cast<long long>(t->getQuantity()) + count;
    if (quantity <= 0) {
        // The search goes by address, and t came from this list, so it finds an entry. Erasing may
        // free the record, so t must not be used afterwards.
        tools_.erase(std::find_if(tools_.begin(), tools_.end(),
                                  [&](const auto& p) { return p.get() == t; }));
        return;
    }
    t->setQuantity(static_cast<int>(std::min<long long>(quantity, INT32_MAX)));
}

SoulItem* GlobalData::getSoulItemForId(int serverId) const {
    return findBy(soulBag_, &SoulItem::getServerId, serverId);
}

void GlobalData::wearSoulForId(int slot, int serverId) {
    wearFromBag(soulBag_, wearSoul_, slot, serverId);
}

void GlobalData::takeoffSoul(int slot) {
    takeOffToBag(soulBag_, wearSoul_, slot);
}

int GlobalData::getSoulItemCountByGrade(int grade) const {
    return static_cast<int>(std::count_if(soulBag_.begin(), soulBag_.end(),
                                          [&](const auto& s) { return s->getGrade() == grade; }));
}

// This and the next two methods read the same row, so equal arguments give the material, drugs and
// gold of one step. A 0 from the other two cannot tell a missing row from a cost of 0.
std::string GlobalData::getSoulUpgradeNeedSoulNumber(int grade, int soulGrade) const {
    const ConfigTables::SoulUpgradeRow* row = config_.soulUpgrade(grade, soulGrade);
    return row ? row->material : std::string();
}

int GlobalData::getSoulUpgradeNeedItemNumber(int grade, int soulGrade) const {
    const ConfigTables::SoulUpgradeRow* row = config_.soulUpgrade(grade, soulGrade);
    return row ? row->drug : 0;
}

int GlobalData::getSoulUpgradeNeedMoney(int grade, int soulGrade) const {
    const ConfigTables::SoulUpgradeRow* row = config_.soulUpgrade(grade, soulGrade);
    return row ? row->money : 0;
}

int GlobalData::getSettingSkill(int index) const {
    if (index < 0 || index >= getSettingSkillListCount()) return 0;
    return settingSkills_[static_cast<size_t>(index)];
}

std::optional<std::string> GlobalData::getSkillNameBySkillId(int skillId) const {
    const SkillItem* s = config_.skillById(skillId);
    if (!s) return std::nullopt;
    return s->getName();
}

const BattleRecord::Action& GlobalData::action(int r, int a, int x) const {
    // Returned by reference, so the fallback must outlive the call, hence static. It lets the
    // header's action getters read a field for a round, attack or action that does not exist.
    static const BattleRecord::Action none;
    const BattleRecord::Action* found = battle_->getAction(r, a, x);
    return found ? *found : none;
}

// Sends an empty object and leaves the store alone: the battle record stays readable.
void GlobalData::gameTheEnd() {
    TranscodingSend::getInstance()->send("gameTheEnd", Json::object());
}

int GlobalData::getColorSettings(int quality) const {
    if (quality < 1 || quality > 4) return 0;
    return colorSettings_[static_cast<size_t>(quality - 1)];
}

// Qualities 1 to 4 sit at indexes 0 to 3. The flag is stored as given, and other qualities are
// dropped silently.
void GlobalData::setColorSettings(int quality, int flag) {
    if (quality < 1 || quality > 4) return;
    colorSettings_[static_cast<size_t>(quality - 1)] = flag;
}

std::optional<std::string> GlobalData::getMapName(int index) const {
    const auto& maps = config_.maps();
    if (index < 0 || index >= static_cast<int>(maps.size())) return std::nullopt;
    return maps[static_cast<size_t>(index)].name;
}

int GlobalData::getMapLevel(int index) const {
    const auto& maps = config_.maps();
    if (index < 0 || index >= static_cast<int>(maps.size())) return 0;
    return maps[static_cast<size_t>(index)].level;
}

std::optional<std::string> GlobalData::getMapDescription(int index) const {
    const auto& maps = config_.maps();
    if (index < 0 || index >= static_cast<int>(maps.size())) return std::nullopt;
    return maps[static_cast<size_t>(index)].description;
}

std::optional<std::string> GlobalData::getPKMapName(int index) const {
    if (index < 0) return std::nullopt;
    // Searches by id instead of row position, so the order of the rows does not matter and a gap
    // in the ids gives an empty result. Index 0 looks for id 101.
    for (const auto& row : config_.pkMaps()) {
        if (row.id == index + 101) return row.name;
    }
    return std::nullopt;
}

// Looks for the row's own level, not its place in the table, so a loop up to getVipXmlCount() must
// not assume the two agree.
VipXmlData* GlobalData::getVipXmlData(int level) const {
    return findBy(config_.vip(), &VipXmlData::getLevel, level);
}

int GlobalData::getChargeXmlCount(const std::string& kind) const {
    return static_cast<int>(config_.charge(kind).size());
}

ChargeXmlData* GlobalData::getChargeXmlData(const std::string& kind, int index) const {
    return at(config_.charge(kind), index);
}

FamilyConfig* GlobalData::getFamilyConfigInXml(int index) const {
    // INT_MAX is refused because index + 1 would overflow a signed int, which is undefined
    // behaviour.
    if (index < 0 || index == INT_MAX) return nullptr;
    return config_.familyByLevel(index + 1);
}

BossItem* GlobalData::getBossItemInXml(int index) const {
    // The upper bound also keeps index + 1 within int range.
    if (index < 0 || index >= BossItem::kBossCount) return nullptr;
    return config_.bossByNumber(index + 1);
}

FamilyBossItem* GlobalData::getFamilyBossItemInXml(int index) const {
    const auto& bosses = config_.familyBosses();
    return index >= 0 && index < static_cast<int>(bosses.size())
               ? bosses[static_cast<size_t>(index)].get()
               : nullptr;
}

std::optional<int> GlobalData::getFamilyBossIdByLevel(int position, int level) const {
    const std::vector<int>* ids = config_.familyBossIds(level);
    // The null test must come first, as ids is dereferenced for its size. Position 1 reads the
    // first id.
    if (!ids || position < 1 || position > static_cast<int>(ids->size())) return std::nullopt;
    return (*ids)[static_cast<size_t>(position - 1)];
}

FamilyCityData* GlobalData::getFamilyCityDataInXml(int index) const {
    if (index < 0 || index >= 3) return nullptr;
    return config_.familyCity(index + 1);
}

std::optional<int> GlobalData::getFamilyLimitCountByLevel(int level) const {
    const FamilyConfig* row = config_.familyByLevel(level);
    if (!row) return std::nullopt;
    return row->getLimitCount();
}

HelpConfig* GlobalData::getHelpTotalConfig(int index) const {
    const auto& places = config_.helpPlaces();
    return index >= 0 && index < static_cast<int>(places.size())
               ? places[static_cast<size_t>(index)]
               : nullptr;
}

int GlobalData::getLotteryItemId(int index) const {
    const auto& rows = config_.lottery();
    return index >= 0 && index < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(index)].id
                                                               : 0;
}

std::string GlobalData::getLotteryItemAward(int index) const {
    const auto& rows = config_.lottery();
    return index >= 0 && index < static_cast<int>(rows.size())
               ? rows[static_cast<size_t>(index)].award
               : std::string();
}

// The -1 keeps an unnamed award distinct from one whose stored state is 0.
int GlobalData::getAwardState(int awardId) const {
    auto it = awardStates_.find(awardId);
    return it == awardStates_.end() ? -1 : it->second;
}

int GlobalData::getActivityStartTime(int activityId) const {
    auto it = activityWindows_.find(activityId);
    return it == activityWindows_.end() ? 0 : it->second.start;
}

int GlobalData::getActivityEndTime(int activityId) const {
    auto it = activityWindows_.find(activityId);
    return it == activityWindows_.end() ? 0 : it->second.end;
}

bool GlobalData::getActivityIsNewById(int activityId) const {
    auto it = activityWindows_.find(activityId);
    // The end test guards the dereference, so an unknown activity counts as not new.
    return it != activityWindows_.end() && it->second.isNew;
}

}  // namespace mora
