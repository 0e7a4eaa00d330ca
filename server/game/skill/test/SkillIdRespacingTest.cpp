// The storage step that moves stored skill ids from the table's first layout to today's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "server/ServerLog.h"
#include "server/game/skill/SkillIdRespacing.h"
#include "server/storage/Storage.h"

using mserver::SkillIdRespacing;
using nlohmann::json;

namespace {

// Old ids put the lines of a class 30 apart and today's put them 100 apart, so the line index is
// scaled and the level kept: 340095 is 340000 + 3 * 30 + 5 and becomes 340000 + 3 * 100 + 5 =
// 340305. Levels run from 1 to 21, so 300022 and 300030 fall in the gap behind the first line and
// give nullopt. The 2^40 case is an id too wide for a 32-bit int.
TEST(SkillIdRespacing, OldRowsMapToTheirLineAndLevelToday) {
    struct Case {
        int64_t oldId;
        std::optional<int> newId;
    } cases[] = {
        {300001, 300001},
        {300021, 300021},  // the first line of a class stays
        {300031, 300101},
        {300051, 300121},
        {300121, 300401},
        {300141, 300421},
        {330061, 330201},
        {340095, 340305},
        {360001, 360001},
        {370021, 370021},
        {390010, 390010},  // passives stay
        // Ids the old table had no row for.
        {300022, std::nullopt},
        {300030, std::nullopt},
        {300142, std::nullopt},
        {360022, std::nullopt},
        {0, std::nullopt},
        {-300031, std::nullopt},
        {999, std::nullopt},
        {int64_t{1} << 40, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SkillIdRespacing::newId(c.oldId), c.newId) << c.oldId;
}

TEST(SkillIdRespacing, StateKeepsLearnedSkillsAndEmptiesOrderSlotsItCannotMap) {
    // The input mixes ids that move, stay or have no mapping with an id stored as text and an
    // entry without one. The tool shares the number 300031 with a skill, to show that only the two
    // skill lists are rewritten.
    json state = {
        {"skillList",
         {{{"skillId", 300031}, {"exp", 250}},
          {{"skillId", 300003}, {"exp", 7}},
          {{"skillId", 360001}, {"exp", 0}},
          {{"skillId", 300025}, {"exp", 1}},
          {{"skillId", "300031"}},
          {{"exp", 3}}}},
        {"settingSkills", {300031, 300025, 0, 999}},
        {"tools", {{{"toolsId", 300031}, {"quantity", 1}}}},
    };
    std::vector<std::string> unmapped;
    SkillIdRespacing::respace(state, unmapped);

    // An unmapped learned skill keeps its id and exp, since dropping it would lose its progress.
    EXPECT_EQ(state["skillList"], (json{{{"skillId", 300101}, {"exp", 250}},
                                        {{"skillId", 300003}, {"exp", 7}},
                                        {{"skillId", 360001}, {"exp", 0}},
                                        {{"skillId", 300025}, {"exp", 1}},
                                        {{"skillId", "300031"}},
                                        {{"exp", 3}}}));
    // Slots keep their positions: 300031 becomes 300101, while 300025 and 999 become 0, the value
    // of an empty slot.
    EXPECT_EQ(state["settingSkills"], (json{300101, 0, 0, 0}));
    EXPECT_EQ(state["tools"], (json{{{"toolsId", 300031}, {"quantity", 1}}}));
    // Learned skills are reported before the battle order. The empty slot and the entry without a
    // skillId add no line, and the text id shows its JSON quotes.
    EXPECT_EQ(unmapped,
              (std::vector<std::string>{
                  "learned skill 300025 kept", "learned skill \"300031\" kept",
                  "battle order skill 300025 left out", "battle order skill 999 left out"}));

    // A state without skills is left alone.
    json bare = {{"lastLoginMapId", 3}};
    // The list still holds the four lines of the first call and must be emptied for the last check
    // to hold.
    unmapped.clear();
    SkillIdRespacing::respace(bare, unmapped);
    EXPECT_EQ(bare, (json{{"lastLoginMapId", 3}}));
    EXPECT_TRUE(unmapped.empty());
}

TEST(SkillIdRespacing, EveryRoleOfTheDatabaseAndEachIdLeftOutLogged) {
    // mkdtemp replaces the X characters in the string's own buffer, so the pattern must be
    // writable and holds the real path afterwards.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mora-respacing-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    const std::filesystem::path dir = pattern;
    {
        // This block closes the storage before its directory is removed below.
        mserver::Storage storage(dir / "s.sqlite3");
        storage.ensureGameServer(1, "一区", 1, 0);
        auto save = [&](const char* name, std::string state) {
            mserver::RoleRow row;
            row.roleId = storage.insertRole(1, storage.channelUser("test", name, 0), name, 0);
            row.record = "{}";
            row.state = std::move(state);
            storage.saveRole(row);
            return row.roleId;
        };
        // 300061 is 300000 + 2 * 30 + 1, so it becomes 300201; 300026 is beyond level 21 and its
        // slot is emptied.
        const int64_t warrior = save("甲", json{{"skillList", {{{"skillId", 300061}, {"exp", 9}}}},
                                                {"settingSkills", {300061, 300026, 0, 0}}}
                                               .dump());
        const int64_t mage = save("乙", json{{"skillList", {{{"skillId", 330141}, {"exp", 0}}}},
                                             {"settingSkills", {0, 330141, 0, 0}}}
                                            .dump());
        const int64_t broken = save("丙", "not json");

        // Quiet must be off, or the captured stderr would lack the messages checked below.
        mserver::ServerLog::setQuiet(false);
        testing::internal::CaptureStderr();
        SkillIdRespacing::migrate(storage.database());
        const std::string log = testing::internal::GetCapturedStderr();

        auto stateOf = [&](int64_t id) { return json::parse(storage.findRoleById(id)->state); };
        EXPECT_EQ(stateOf(warrior), (json{{"skillList", {{{"skillId", 300201}, {"exp", 9}}}},
                                          {"settingSkills", {300201, 0, 0, 0}}}));
        EXPECT_EQ(stateOf(mage), (json{{"skillList", {{{"skillId", 330421}, {"exp", 0}}}},
                                       {"settingSkills", {0, 330421, 0, 0}}}));
        // A state that can't be parsed keeps its text unchanged, and the other two roles are
        // migrated all the same.
        EXPECT_EQ(storage.findRoleById(broken)->state, "not json");
        EXPECT_NE(
            log.find("role " + std::to_string(warrior) + ": battle order skill 300026 left out"),
            std::string::npos)
            << log;
        EXPECT_NE(log.find("role " + std::to_string(broken) + " has an unreadable state"),
                  std::string::npos)
            << log;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
