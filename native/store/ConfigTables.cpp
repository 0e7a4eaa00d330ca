/*
 * Loads JSON tables on first use and keeps the results for the life of the object. Data runs from
 * loadTable through readRows, which drops bad rows, into a vector or a map held in an optional
 * member. An empty optional means not read yet, while a filled but empty container means the table
 * gave nothing, so a missing file is tried and logged once. Getters with a side index call the
 * method that fills it before they look anything up. Returned pointers and references lead into
 * these members, which own the records and are not changed after loading.
 */
#include "native/store/ConfigTables.h"

#include <algorithm>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace mora {

std::optional<Json> ConfigTables::loadTable(const std::string& name) {
    const std::string path = "res/config/" + name + ".json";
    auto text = engine::FileUtils::getInstance()->getStringFromFile(path);
    if (!text) {
        engine::log("config: %s is missing", path.c_str());
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error gives a discarded value instead of a throw. The
    // check below treats it like a valid document whose top level is not an array.
    Json rows = Json::parse(*text, nullptr, false);
    if (rows.is_discarded() || !rows.is_array()) {
        engine::log("config: %s is not a JSON array of rows", path.c_str());
        return std::nullopt;
    }
    return rows;
}

// Runs parse on each row and keeps the value when the returned optional is filled. The index
// counts source rows from 0, skipped ones included, so the log points at the place in the file: if
// the second of three rows is bad, two are returned and row 1 is logged.
template <class Row, class Parse>
std::vector<Row> ConfigTables::readRows(const std::string& name, Parse parse) {
    std::vector<Row> out;
    auto rows = loadTable(name);
    if (!rows) return out;
    size_t index = 0;
    for (const auto& row : *rows) {
        if (auto parsed = parse(row)) {
            out.push_back(std::move(*parsed));
        } else {
            engine::log("config: %s row %zu skipped", name.c_str(), index);
        }
        ++index;
    }
    return out;
}

namespace {

// readRows tests only whether the optional is filled. A null RefPtr wrapped in an optional would
// pass as a good row and put a null in the table, so null becomes nullopt here.
template <class T>
std::optional<engine::RefPtr<T>> nonNull(engine::RefPtr<T> p) {
    if (!p) return std::nullopt;
    return p;
}

}  // namespace

template <class Record>
std::vector<engine::RefPtr<Record>> ConfigTables::readRecords(const std::string& name) {
    return readRows<engine::RefPtr<Record>>(
        name, [](const Json& r) { return nonNull(Record::fromConfig(r)); });
}

// Shared lookup for the tables keyed by one int, with the key taken from each record through the
// getter passed as id. The caller's index member is both cache and owner, so each table needs a
// member of its own. The result is nullptr for an unknown key.
template <class Record>
Record* ConfigTables::byId(std::optional<std::map<int, engine::RefPtr<Record>>>& index,
                           const std::string& name, int (Record::*id)() const, int key) {
    if (!index) {
        // Filled before reading, so a table without rows still counts as read and the find below
        // has a map to search.
        index.emplace();
        // try_emplace keeps the record already there, which is what makes the first row of an id
        // win.
        for (auto& r : readRecords<Record>(name)) index->try_emplace(((*r).*id)(), r);
    }
    auto it = index->find(key);
    return it == index->end() ? nullptr : it->second.get();
}

const std::vector<engine::RefPtr<SkillItem>>& ConfigTables::skills() {
    if (!skills_) {
        skills_ = readRecords<SkillItem>("skill");
        // The index holds plain pointers to records that skills_ keeps alive, so the two must be
        // replaced together if the table is ever read again.
        for (const auto& s : *skills_) skillIndex_.try_emplace(s->getSkillId(), s.get());
    }
    return *skills_;
}

SkillItem* ConfigTables::skillById(int skillId) {
    // Called for its effect: it fills skillIndex_ on first use. Without it an early lookup would
    // find nothing.
    skills();
    auto it = skillIndex_.find(skillId);
    return it == skillIndex_.end() ? nullptr : it->second;
}

const std::vector<engine::RefPtr<BuffItem>>& ConfigTables::buffs() {
    if (!buffs_) {
        buffs_ = readRecords<BuffItem>("buff");
    }
    return *buffs_;
}

ToolsItem* ConfigTables::toolsById(int toolsId) {
    return byId(tools_, "tools", &ToolsItem::getToolsId, toolsId);
}

EquipItem* ConfigTables::equipById(int equipId) {
    return byId(equipment_, "equipment", &EquipItem::getEquipId, equipId);
}

FamilyConfig* ConfigTables::familyByLevel(int level) {
    return byId(family_, "family", &FamilyConfig::getLevel, level);
}

BossItem* ConfigTables::bossByNumber(int number) {
    return byId(bosses_, "boss", &BossItem::getNumber, number);
}

// Fills the flat boss list and the ids by level together. A level enters both or neither, because
// its five bosses are gathered in a local vector first.
void ConfigTables::readFamilyGuard() {
    // Done before the file is read, so familyBosses() can dereference the optional even when the
    // table is missing.
    familyBosses_.emplace();
    auto rows = loadTable("family_guard");
    if (!rows) return;
    constexpr size_t kFive = 5;
    for (const auto& row : *rows) {
        int level = 0;
        // The order of the tests matters: contains must come before row["bosses"], since indexing
        // a const object with a missing key is not allowed.
        const bool listed = row.is_object() && JsonRead::field(row, "level", level) &&
                            row.contains("bosses") && row["bosses"].is_array() &&
                            row["bosses"].size() == kFive;
        std::vector<engine::RefPtr<FamilyBossItem>> five;
        // Bosses that fail to read are left out, so the count below shows the failure: with four
        // good entries out of five the whole level is skipped.
        for (size_t i = 0; listed && i < kFive; ++i)
            if (auto boss = FamilyBossItem::fromConfig(row["bosses"][i])) five.push_back(boss);
        // The second test drops a repeated level, so the first usable row of a level stands. It
        // uses count because operator[] would create an entry, and familyBossIds would then return
        // an empty list instead of nullptr.
        if (five.size() != kFive || familyBossIds_.count(level)) {
            engine::log("config: family_guard row of level %d skipped", level);
            continue;
        }
        std::vector<int>& ids = familyBossIds_[level];
        for (auto& boss : five) {
            // The id is read before the move on the next line empties the pointer.
            ids.push_back(boss->getBossId());
            familyBosses_->push_back(std::move(boss));
        }
    }
}

const std::vector<engine::RefPtr<FamilyBossItem>>& ConfigTables::familyBosses() {
    if (!familyBosses_) readFamilyGuard();
    return *familyBosses_;
}

const std::vector<int>* ConfigTables::familyBossIds(int level) {
    // Makes sure familyBossIds_ has been filled by readFamilyGuard.
    familyBosses();
    auto it = familyBossIds_.find(level);
    return it == familyBossIds_.end() ? nullptr : &it->second;
}

FamilyCityData* ConfigTables::familyCity(int city) {
    return byId(familyCity_, "family_city", &FamilyCityData::getCity, city);
}

// Builds two results from one read: the step values, made from the level and value of every
// readable row, and the records, kept so that index i is level i.
const std::vector<engine::RefPtr<StrengthenXml>>& ConfigTables::strengthen() {
    if (!strengthen_) {
        auto rows = readRecords<StrengthenXml>("strengthen");
        std::vector<std::pair<int, int>> pairs;
        for (const auto& r : rows) pairs.emplace_back(r->getLevel(), r->getValue());
        strengthenSteps_ = mshared::EquipAttributes::steps(std::move(pairs));
        // Stable, so of two rows with the same level the one earlier in the table comes first and
        // is the one kept.
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a->getLevel() < b->getLevel();
        });
        strengthen_.emplace();
        for (auto& r : rows) {
            // A row is kept only when its level equals the number kept so far. Levels 0, 1, 1, 3
            // keep the first two: the second 1 and the 3 both meet a size of 2. Once a level is
            // missing, no later row can match. A dropped row is logged only if its level is not
            // below the number of steps.
            if (r->getLevel() == static_cast<int>(strengthen_->size())) {
                strengthen_->push_back(r);
            } else if (r->getLevel() >= static_cast<int>(strengthenSteps_.size())) {
                engine::log("config: strengthen row of level %d is past a gap; dropped",
                            r->getLevel());
            }
        }
    }
    return *strengthen_;
}

const std::vector<int>& ConfigTables::strengthenSteps() {
    // strengthenSteps_ is filled as part of loading the rows.
    strengthen();
    return strengthenSteps_;
}

const std::vector<engine::RefPtr<EquipUpgradeItem>>& ConfigTables::equipUpgrades() {
    if (!equipUpgrades_) equipUpgrades_ = readRecords<EquipUpgradeItem>("equipment_upgrade");
    return *equipUpgrades_;
}

const std::vector<engine::RefPtr<SoulItem>>& ConfigTables::souls() {
    if (!souls_) {
        souls_ = readRecords<SoulItem>("dict_soul");
    }
    return *souls_;
}

// Scans the list in table order, so the first row of an id wins and no separate index has to be
// kept in step.
SoulItem* ConfigTables::soulById(int soulId) {
    for (const auto& s : souls()) {
        if (s->getSoulId() == soulId) return s.get();
    }
    return nullptr;
}

const std::vector<ConfigTables::MapRow>& ConfigTables::maps() {
    if (!maps_) {
        maps_ = readRows<MapRow>("maps", [](const Json& r) -> std::optional<MapRow> {
            MapRow row;
            if (!r.is_object() || !JsonRead::field(r, "id", row.id) ||
                !JsonRead::field(r, "name", row.name) || !JsonRead::field(r, "level", row.level) ||
                !JsonRead::field(r, "description", row.description)) {
                return std::nullopt;
            }
            return row;
        });
        // Map indexes are the ids; keep them in order so index i is the row with id i.
        std::stable_sort(maps_->begin(), maps_->end(),
                         [](const MapRow& a, const MapRow& b) { return a.id < b.id; });
        // Ids 0, 1, 3 are cut at 2 and leave two rows. A repeated id cuts as well: with 0, 1, 1, 2
        // position 2 holds id 1, so the row with id 2 goes too.
        for (size_t i = 0; i < maps_->size(); ++i) {
            if ((*maps_)[i].id != static_cast<int>(i)) {
                engine::log("config: maps rows must have the ids 0..n-1; cut at %zu", i);
                maps_->resize(i);
                break;
            }
        }
    }
    return *maps_;
}

const ConfigTables::SwallowRow* ConfigTables::swallowByLevel(int level) {
    if (!swallow_) {
        swallow_.emplace();
        auto rows =
            readRows<SwallowRow>("equip_swallow", [](const Json& r) -> std::optional<SwallowRow> {
                SwallowRow row;
                std::vector<std::string> attrs;
                if (!r.is_object() || !JsonRead::field(r, "level", row.level) ||
                    !JsonRead::field(r, "needExp", row.needExp) ||
                    !JsonRead::field(r, "totalExp", row.totalExp) || !r.contains("attrs") ||
                    !r["attrs"].is_array()) {
                    return std::nullopt;
                }
                for (const auto& a : r["attrs"]) {
                    // One entry that is not text rejects the whole row. Leaving out just that
                    // entry would shift the later ones, and their position tells which region they
                    // belong to.
                    if (!a.is_string()) return std::nullopt;
                    row.attrs.push_back(a.get<std::string>());
                }
                return row;
            });
        for (auto& row : rows) swallow_->try_emplace(row.level, std::move(row));
    }
    auto it = swallow_->find(level);
    return it == swallow_->end() ? nullptr : &it->second;
}

const ConfigTables::SoulLevelRow* ConfigTables::soulLevel(int level) {
    if (!soulLevels_) {
        soulLevels_.emplace();
        // Carries the level next to the values until they are stored, as SoulLevelRow itself does
        // not hold its key.
        struct Row {
            int level = 0;
            SoulLevelRow values;
        };
        auto rows = readRows<Row>("soul_level", [](const Json& r) -> std::optional<Row> {
            Row row;
            if (!r.is_object() || !JsonRead::field(r, "level", row.level) ||
                !JsonRead::field(r, "exp", row.values.exp) ||
                !JsonRead::field(r, "property_percent", row.values.percent)) {
                return std::nullopt;
            }
            return row;
        });
        for (const Row& row : rows) soulLevels_->try_emplace(row.level, row.values);
    }
    auto it = soulLevels_->find(level);
    return it == soulLevels_->end() ? nullptr : &it->second;
}

int ConfigTables::soulLevelExp(int level) {
    const SoulLevelRow* row = soulLevel(level);
    // A result of 0 can mean a missing level or a row whose exp is 0; soulLevel tells the two
    // apart.
    return row ? row->exp : 0;
}

int ConfigTables::soulLevelPercent(int level) {
    const SoulLevelRow* row = soulLevel(level);
    return row ? row->percent : 0;
}

int ConfigTables::soulGradePercent(int grade, int soulGrade) {
    if (!soulGrades_) {
        soulGrades_.emplace();
        struct Row {
            int grade = 0;
            int soulGrade = 0;
            int percent = 0;
        };
        auto rows = readRows<Row>("soul_grade", [](const Json& r) -> std::optional<Row> {
            Row row;
            if (!r.is_object() || !JsonRead::field(r, "grade", row.grade) ||
                !JsonRead::field(r, "soulGrade", row.soulGrade) ||
                !JsonRead::field(r, "percent", row.percent)) {
                return std::nullopt;
            }
            return row;
        });
        for (const Row& row : rows)
            soulGrades_->try_emplace(std::make_pair(row.grade, row.soulGrade), row.percent);
    }
    // The key is the ordered pair of grade, then soulGrade, so (3, 1) and (1, 3) are different
    // rows.
    auto it = soulGrades_->find(std::make_pair(grade, soulGrade));
    return it == soulGrades_->end() ? 0 : it->second;
}

// Uses the same pair key as soulGradePercent but returns a pointer, so a missing step differs from
// one that costs 0. The material text is passed on unsplit.
const ConfigTables::SoulUpgradeRow* ConfigTables::soulUpgrade(int grade, int soulGrade) {
    if (!soulUpgrades_) {
        soulUpgrades_.emplace();
        struct Row {
            int grade = 0;
            int soulGrade = 0;
            SoulUpgradeRow values;
        };
        auto rows = readRows<Row>("soul_upgrade", [](const Json& r) -> std::optional<Row> {
            Row row;
            if (!r.is_object() || !JsonRead::field(r, "grade", row.grade) ||
                !JsonRead::field(r, "soulGrade", row.soulGrade) ||
                !JsonRead::field(r, "material", row.values.material) ||
                !JsonRead::field(r, "drug", row.values.drug) ||
                !JsonRead::field(r, "money", row.values.money)) {
                return std::nullopt;
            }
            return row;
        });
        for (Row& row : rows)
            soulUpgrades_->try_emplace(std::make_pair(row.grade, row.soulGrade),
                                       std::move(row.values));
    }
    auto it = soulUpgrades_->find(std::make_pair(grade, soulGrade));
    return it == soulUpgrades_->end() ? nullptr : &it->second;
}

// Unlike maps(), rows stay in table order and their ids are not checked, so an index here must not
// be taken for an id.
const std::vector<ConfigTables::PkMapRow>& ConfigTables::pkMaps() {
    if (!pkMaps_) {
        pkMaps_ = readRows<PkMapRow>("pkmaps", [](const Json& r) -> std::optional<PkMapRow> {
            PkMapRow row;
            if (!r.is_object() || !JsonRead::field(r, "id", row.id) ||
                !JsonRead::field(r, "name", row.name)) {
                return std::nullopt;
            }
            return row;
        });
    }
    return *pkMaps_;
}

const std::vector<engine::RefPtr<MallItem>>& ConfigTables::mall() {
    if (!mall_) {
        // Needs this because each row is joined with its tools record, so reading the mall also
        // loads the tools table if it has not been read. The id is read here first, as fromConfig
        // takes the record as an argument.
        mall_ = readRows<engine::RefPtr<MallItem>>("mall", [this](const Json& r) {
            int id = 0;
            if (r.is_object()) JsonRead::field(r, "id", id);
            return nonNull(MallItem::fromConfig(r, toolsById(id)));
        });
    }
    return *mall_;
}

const std::vector<engine::RefPtr<VipXmlData>>& ConfigTables::vip() {
    if (!vip_) {
        vip_ = readRecords<VipXmlData>("vip");
        // Only sorts: gaps and repeated levels stay, so index i is level i only if the table lists
        // every level once from 0.
        std::stable_sort(vip_->begin(), vip_->end(), [](const auto& a, const auto& b) {
            return a->getLevel() < b->getLevel();
        });
    }
    return *vip_;
}

AchieveItem* ConfigTables::lastAchievement(int type) {
    if (!lastAchievements_) {
        lastAchievements_.emplace();
        for (auto& row : readRecords<AchieveItem>("achievement"))
            (*lastAchievements_)[row->getAchieveType()] = row;
    }
    auto it = lastAchievements_->find(type);
    return it == lastAchievements_->end() ? nullptr : it->second.get();
}

const std::vector<engine::RefPtr<ChargeXmlData>>& ConfigTables::charge(const std::string& kind) {
    // Static, so the reference returned for an unknown kind stays valid after the call.
    static const std::vector<engine::RefPtr<ChargeXmlData>> kNone;
    if (!charge_) {
        charge_.emplace();
        for (auto& row : readRecords<ChargeXmlData>("charge"))
            (*charge_)[row->getKind()].push_back(row);
    }
    auto it = charge_->find(kind);
    return it == charge_->end() ? kNone : it->second;
}

// Builds both help indexes in one pass. They hold plain pointers into help_, which owns the
// topics.
void ConfigTables::readHelp() {
    if (help_) return;
    help_ = readRecords<HelpConfig>("help");
    for (const auto& topic : *help_) {
        helpTags_.try_emplace(topic->getTag(), topic.get());
        auto place = topic->getPlace();
        // A topic without a place can still be found by its tag.
        if (!place) continue;
        const auto at = static_cast<size_t>(*place);
        // Grows the list just far enough and fills the new places with null. If the first place
        // seen is 4, the list gets five entries with 0 to 3 null, and a later topic can fill place
        // 2.
        if (helpPlaces_.size() <= at) helpPlaces_.resize(at + 1, nullptr);
        // The first topic of a place stays; a later one is reachable only by tag.
        if (!helpPlaces_[at]) helpPlaces_[at] = topic.get();
    }
}

HelpConfig* ConfigTables::helpByTag(int tag) {
    readHelp();
    auto it = helpTags_.find(tag);
    return it == helpTags_.end() ? nullptr : it->second;
}

const std::vector<HelpConfig*>& ConfigTables::helpPlaces() {
    readHelp();
    return helpPlaces_;
}

const std::vector<engine::RefPtr<ActivityItem>>& ConfigTables::activityAwards() {
    if (!activityAwards_) activityAwards_ = readRecords<ActivityItem>("activity_award");
    return *activityAwards_;
}

const std::vector<ConfigTables::LotteryRow>& ConfigTables::lottery() {
    if (!lottery_) {
        // Rows keep the table's order, which is the order of the wheel's slots, so they must not
        // be sorted by id.
        lottery_ = readRows<LotteryRow>("lottery", [](const Json& r) -> std::optional<LotteryRow> {
            LotteryRow row;
            if (!r.is_object() || !JsonRead::field(r, "id", row.id) ||
                !JsonRead::field(r, "award", row.award)) {
                return std::nullopt;
            }
            return row;
        });
    }
    return *lottery_;
}

const std::vector<engine::RefPtr<OpenActItem>>& ConfigTables::openActs() {
    if (!openActs_) openActs_ = readRecords<OpenActItem>("open_activity");
    return *openActs_;
}

SevenDayItem* ConfigTables::sevenDayById(int taskId) {
    // Gives the table's own record, not a copy, so a change made through the pointer shows in
    // later lookups of the same id.
    return byId(sevenDays_, "seven_day", &SevenDayItem::getID, taskId);
}

}  // namespace mora
