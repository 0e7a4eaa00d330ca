#pragma once
// The static tables under res/config/, read through FileUtils (so an installed update wins)
// the first time a table is asked for. A row that cannot be read is logged and skipped; a
// missing or broken file gives an empty table.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "native/activity/ActivityItem.h"
#include "native/activity/OpenActItem.h"
#include "native/activity/SevenDayItem.h"
#include "native/boss/BossItem.h"
#include "native/charge/ChargeXmlData.h"
#include "native/equip/EquipItem.h"
#include "native/equip/EquipUpgradeItem.h"
#include "native/equip/StrengthenXml.h"
#include "native/family/FamilyBossItem.h"
#include "native/family/FamilyCityData.h"
#include "native/family/FamilyConfig.h"
#include "native/gift/AchieveItem.h"
#include "native/help/HelpConfig.h"
#include "native/shop/MallItem.h"
#include "native/shop/VipXmlData.h"
#include "native/skill/BuffItem.h"
#include "native/skill/SkillItem.h"
#include "native/soul/SoulItem.h"
#include "native/store/JsonRead.h"
#include "native/tools/ToolsItem.h"

namespace mora {

class ConfigTables {
public:
    struct MapRow {
        int id = 0;
        std::string name;
        int level = 0;
        std::string description;
    };
    // One spirit level of res/config/equip_swallow.json.
    struct SwallowRow {
        int level = 0;
        int needExp = 0;                 // to leave the level; 0 at the top
        int totalExp = 0;                // what a piece of the level is worth fed
        std::vector<std::string> attrs;  // the bonus text by RegionType 1-7
    };
    struct PkMapRow {
        int id = 0;
        std::string name;
    };
    // One slot of the lottery wheel (res/config/lottery.json), in slot order.
    struct LotteryRow {
        int id = 0;
        std::string award;
    };

    // The rows of res/config/<name>.json as JSON (an array), or nullopt when the file is
    // missing or is not an array of rows. Also used for tables only screens read.
    static std::optional<Json> loadTable(const std::string& name);

    const std::vector<engine::RefPtr<SkillItem>>& skills();
    SkillItem* skillById(int skillId);
    const std::vector<engine::RefPtr<BuffItem>>& buffs();
    ToolsItem* toolsById(int toolsId);
    EquipItem* equipById(int equipId);
    // The strengthen rows from level 0 without a gap, by level (a row past a gap is logged
    // and dropped), and the percent of each step in the shared rules' form.
    const std::vector<engine::RefPtr<StrengthenXml>>& strengthen();
    const std::vector<int>& strengthenSteps();
    // In table order.
    const std::vector<engine::RefPtr<EquipUpgradeItem>>& equipUpgrades();
    const std::vector<engine::RefPtr<SoulItem>>& souls();
    SoulItem* soulById(int soulId);
    const std::vector<MapRow>& maps();
    const std::vector<PkMapRow>& pkMaps();
    const std::vector<engine::RefPtr<MallItem>>& mall();
    // Ordered by level from 0.
    const std::vector<engine::RefPtr<VipXmlData>>& vip();
    // The recharge tiers of a kind, in table order; none for a kind the table lacks.
    const std::vector<engine::RefPtr<ChargeXmlData>>& charge(const std::string& kind);
    // The last row of a type in res/config/achievement.json.
    AchieveItem* lastAchievement(int type);
    FamilyConfig* familyByLevel(int level);
    // The family guard's bosses, level by level in table order, five a level; and the boss
    // ids of a level by position 1 to 5. A level whose row is unusable has neither.
    const std::vector<engine::RefPtr<FamilyBossItem>>& familyBosses();
    const std::vector<int>* familyBossIds(int level);
    FamilyCityData* familyCity(int city);
    // The first row of a tag wins.
    HelpConfig* helpByTag(int tag);
    // The full help by place, null where no topic stands.
    const std::vector<HelpConfig*>& helpPlaces();
    // nullptr for a level the table lacks.
    const SwallowRow* swallowByLevel(int level);
    // The activity tables, in table order.
    const std::vector<engine::RefPtr<ActivityItem>>& activityAwards();
    const std::vector<LotteryRow>& lottery();
    const std::vector<engine::RefPtr<OpenActItem>>& openActs();
    // The seven-day tasks without states; the first row of an id wins.
    SevenDayItem* sevenDayById(int taskId);
    // The elite boss of that ladder number (the first row of a number wins).
    BossItem* bossByNumber(int number);
    // res/config/soul_level.json and soul_grade.json; 0 for a level, a tier or a guide-soul
    // grade the tables lack.
    int soulLevelExp(int level);
    int soulLevelPercent(int level);
    int soulGradePercent(int grade, int soulGrade);
    // One guide-soul step of res/config/soul_upgrade.json, by tier and guide-soul grade 0-5.
    struct SoulUpgradeRow {
        std::string material;  // "toolsId|count"
        int drug = 0;
        int money = 0;
    };
    // nullptr for a tier or grade without a step (+6 among them).
    const SoulUpgradeRow* soulUpgrade(int grade, int soulGrade);

private:
    template <class Row, class Parse>
    static std::vector<Row> readRows(const std::string& name, Parse parse);
    // The rows of a table made by the record's fromConfig(row).
    template <class Record>
    static std::vector<engine::RefPtr<Record>> readRecords(const std::string& name);
    // A table's records by id (the first row of an id wins), read the first time.
    template <class Record>
    static Record* byId(std::optional<std::map<int, engine::RefPtr<Record>>>& index,
                        const std::string& name, int (Record::*id)() const, int key);

    std::optional<std::vector<engine::RefPtr<SkillItem>>> skills_;
    std::map<int, SkillItem*> skillIndex_;
    std::optional<std::vector<engine::RefPtr<BuffItem>>> buffs_;
    std::optional<std::map<int, engine::RefPtr<ToolsItem>>> tools_;
    std::optional<std::map<int, engine::RefPtr<EquipItem>>> equipment_;
    std::optional<std::vector<engine::RefPtr<StrengthenXml>>> strengthen_;
    std::vector<int> strengthenSteps_;
    std::optional<std::vector<engine::RefPtr<EquipUpgradeItem>>> equipUpgrades_;
    std::optional<std::vector<engine::RefPtr<SoulItem>>> souls_;
    std::optional<std::vector<MapRow>> maps_;
    std::optional<std::vector<PkMapRow>> pkMaps_;
    std::optional<std::vector<engine::RefPtr<MallItem>>> mall_;
    std::optional<std::vector<engine::RefPtr<VipXmlData>>> vip_;
    std::optional<std::map<std::string, std::vector<engine::RefPtr<ChargeXmlData>>>> charge_;
    std::optional<std::map<int, engine::RefPtr<AchieveItem>>> lastAchievements_;
    std::optional<std::map<int, engine::RefPtr<FamilyConfig>>> family_;
    void readFamilyGuard();
    std::optional<std::vector<engine::RefPtr<FamilyBossItem>>> familyBosses_;
    std::map<int, std::vector<int>> familyBossIds_;
    std::optional<std::map<int, engine::RefPtr<FamilyCityData>>> familyCity_;
    void readHelp();
    std::optional<std::vector<engine::RefPtr<HelpConfig>>> help_;
    std::map<int, HelpConfig*> helpTags_;
    std::vector<HelpConfig*> helpPlaces_;
    std::optional<std::map<int, SwallowRow>> swallow_;
    std::optional<std::vector<engine::RefPtr<ActivityItem>>> activityAwards_;
    std::optional<std::vector<LotteryRow>> lottery_;
    std::optional<std::vector<engine::RefPtr<OpenActItem>>> openActs_;
    std::optional<std::map<int, engine::RefPtr<SevenDayItem>>> sevenDays_;
    std::optional<std::map<int, engine::RefPtr<BossItem>>> bosses_;
    struct SoulLevelRow {
        int exp = 0;
        int percent = 0;
    };
    const SoulLevelRow* soulLevel(int level);
    std::optional<std::map<int, SoulLevelRow>> soulLevels_;
    std::optional<std::map<std::pair<int, int>, int>> soulGrades_;
    std::optional<std::map<std::pair<int, int>, SoulUpgradeRow>> soulUpgrades_;
};

}  // namespace mora
