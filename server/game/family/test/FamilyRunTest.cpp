// Running a family on the service: the posts and who may change them, applications, the
// member and applicant lists with their away times, the impeachment's week, level-up,
// notices and dissolving. Every refusal leaves the family as it was.
#include <gtest/gtest.h>

#include <functional>

#include "server/game/family/FamilyOperateRules.h"
#include "server/game/family/test/FamilyServiceFixture.h"
#include "server/net/ErrorCode.h"
#include "server/storage/Storage.h"
#include "server/test/support/TestService.h"

using nlohmann::json;
using Events = std::vector<std::string>;

namespace {

using family_test::Player;
using Rules = mserver::FamilyOperateRules;
namespace code = mserver::ErrorCode;

// These are the values stored as a member's job. The operation types sent to operate() are a
// separate set of numbers: there 1 hands over, 2 appoints, 3 recalls, 4 expels or leaves, 5
// accepts, 6 refuses and 7 impeaches.
constexpr int kChairman = 1, kVice = 2, kMember = 3;
// In seconds, like the test clock: 604800.
constexpr int64_t kWeek = 7 * 24 * 3600;

// Checks the decision alone, without a service or database: a Case holds the facts and refusal()
// turns them into a code.
TEST(FamilyOperateRules, PostsDecideWhoMayDoWhatToWhom) {
    struct Row {
        const char* what;
        Rules::Case c;
        // 0 means the operation is allowed.
        int refusal;
    };
    // A target without a job is someone outside the family. Room is on by default so that only the
    // rows about a full family meet that rule; the other flags keep the defaults of Case.
    auto make = [](int op, int caller, std::optional<int> target) {
        Rules::Case c;
        c.op = op;
        c.callerJob = caller;
        c.targetJob = target;
        c.room = true;
        return c;
    };
    // Takes the case by value and returns the changed copy, so a row can set its extra facts
    // inside the table.
    auto with = [](Rules::Case c, const std::function<void(Rules::Case&)>& f) {
        f(c);
        return c;
    };
    // The self flag has to be set apart from the jobs, because two members can hold the same one:
    // member against member is refused as an expulsion, but allowed with self, as leaving.
    const Row rows[] = {
        {"chairman hands over", make(Rules::HandOver, kChairman, kVice), 0},
        {"vice hands over", make(Rules::HandOver, kVice, kMember), code::eREC_FamilyNoRight},
        {"hand over to an outsider", make(Rules::HandOver, kChairman, std::nullopt),
         code::eREC_FamilyNotMember},
        {"hand over to oneself",
         with(make(Rules::HandOver, kChairman, kChairman), [](auto& c) { c.self = true; }),
         code::eREC_FamilyPostRule},
        {"appoint", make(Rules::Appoint, kChairman, kMember), 0},
        {"a second vice",
         with(make(Rules::Appoint, kChairman, kMember), [](auto& c) { c.viceTaken = true; }),
         code::eREC_FamilyPostRule},
        {"member appoints", make(Rules::Appoint, kMember, kMember), code::eREC_FamilyNoRight},
        {"recall the vice", make(Rules::Recall, kChairman, kVice), 0},
        {"recall a member", make(Rules::Recall, kChairman, kMember), code::eREC_FamilyPostRule},
        {"chairman expels the vice", make(Rules::Expel, kChairman, kVice), 0},
        {"vice expels a member", make(Rules::Expel, kVice, kMember), 0},
        {"vice expels the chairman", make(Rules::Expel, kVice, kChairman),
         code::eREC_FamilyNoRight},
        {"member expels a member", make(Rules::Expel, kMember, kMember), code::eREC_FamilyNoRight},
        {"expel an outsider", make(Rules::Expel, kChairman, std::nullopt),
         code::eREC_FamilyNotMember},
        {"a member leaves",
         with(make(Rules::Expel, kMember, kMember), [](auto& c) { c.self = true; }), 0},
        {"the vice leaves", with(make(Rules::Expel, kVice, kVice), [](auto& c) { c.self = true; }),
         0},
        {"the chairman leaves",
         with(make(Rules::Expel, kChairman, kChairman), [](auto& c) { c.self = true; }),
         code::eREC_FamilyPostRule},
        {"accept",
         with(make(Rules::Accept, kVice, std::nullopt), [](auto& c) { c.targetApplied = true; }),
         0},
        {"accept one who did not apply", make(Rules::Accept, kChairman, std::nullopt),
         code::eREC_FamilyNotMember},
        {"member accepts",
         with(make(Rules::Accept, kMember, std::nullopt), [](auto& c) { c.targetApplied = true; }),
         code::eREC_FamilyNoRight},
        {"accept into a full family",
         with(make(Rules::Accept, kChairman, std::nullopt),
              [](auto& c) {
                  // The application is set as well, so that the lack of room is the one thing left
                  // to refuse.
                  c.targetApplied = true;
                  c.room = false;
              }),
         code::eREC_FamilyFull},
        {"accept one in a family now",
         with(make(Rules::Accept, kChairman, std::nullopt),
              [](auto& c) {
                  // Someone who applied here and has meanwhile joined a family: the application
                  // alone is not enough.
                  c.targetApplied = true;
                  c.targetInFamily = true;
              }),
         code::eREC_FamilyAlreadyJoined},
        {"refuse a full family's applicant",
         with(make(Rules::Refuse, kChairman, std::nullopt),
              [](auto& c) {
                  // The same facts as for the full family above, but turning someone away needs no
                  // room.
                  c.targetApplied = true;
                  c.room = false;
              }),
         0},
        {"impeach after the week",
         with(make(Rules::Impeach, kMember, kChairman), [](auto& c) { c.chairmanAway = true; }), 0},
        {"impeach too early", make(Rules::Impeach, kMember, kChairman), code::eREC_FamilyNotYet},
        {"vice impeaches",
         with(make(Rules::Impeach, kVice, kChairman), [](auto& c) { c.chairmanAway = true; }),
         code::eREC_FamilyNoRight},
        {"impeach a member",
         with(make(Rules::Impeach, kMember, kMember), [](auto& c) { c.chairmanAway = true; }),
         code::eREC_FamilyNotMember},
    };
    for (const Row& row : rows) EXPECT_EQ(Rules::refusal(row.c), row.refusal) << row.what;
}

class FamilyRunTest : public family_test::FamilyServiceFixture {};

TEST_F(FamilyRunTest, PostsChangeHandsOnlyAsTheirRulesAllow) {
    Player& a = newPlayer("chairAAA");
    Player& b = newPlayer("memberBB");
    Player& c = newPlayer("memberCC");
    Player& d = newPlayer("memberDD");
    Player& out = newPlayer("outsider");
    seed();
    family(a, "家族甲", {&b, &c, &d});
    // The state that the refusals below are compared with, as a map from role id to job.
    const auto start = jobs(a);
    EXPECT_EQ(
        start,
        (std::map<int64_t, int>{
            {a.roleId, kChairman}, {b.roleId, kMember}, {c.roleId, kMember}, {d.roleId, kMember}}));

    // Refusals change nothing.
    EXPECT_EQ(refused(c, d, 2), "3115");
    // 3115 means the caller lacks the right, 3116 that the target does not belong to the family,
    // and 3117 that the posts forbid it: handing over to oneself, the chairman leaving, or
    // recalling a plain member.
    EXPECT_EQ(refused(a, out, 2), "3116");
    EXPECT_EQ(refused(a, a, 1), "3117");
    EXPECT_EQ(refused(a, a, 4), "3117");
    EXPECT_EQ(refused(a, d, 3), "3117");
    // A caller without a family gets the missing right, not 3116.
    EXPECT_EQ(refused(out, a, 4), "3115");
    // 0 and 8 lie just outside the valid types 1 to 7.
    EXPECT_EQ(refused(a, b, 0), "2009");
    EXPECT_EQ(refused(a, b, 8), "2009");
    EXPECT_EQ(jobs(a), start);

    // One vice chairman at a time; he expels plain members only.
    EXPECT_EQ(TestClient::eventNames(operate(a, b, 2)), Events{"Operate_Family"});
    // The post is taken by the second player now, so the same call that worked for him fails for
    // another member.
    EXPECT_EQ(refused(a, c, 2), "3117");
    EXPECT_EQ(refused(b, a, 4), "3115");
    EXPECT_EQ(TestClient::eventNames(operate(b, c, 4)), Events{"Operate_Family"});
    EXPECT_EQ(TestClient::eventNames(c.game->call("openFamily")), Events{"Have_Not_Join_Family"});
    // An expulsion also clears the family name of the one expelled, while a remaining member keeps
    // it.
    EXPECT_EQ(familyNameOf(c), "");
    EXPECT_EQ(familyNameOf(d), "家族甲");
    // The recall makes the vice chairman a plain member again, so the chairman stays alone in
    // office for the steps below.
    EXPECT_EQ(TestClient::eventNames(operate(a, b, 3)), Events{"Operate_Family"});
    EXPECT_EQ(jobs(a).at(b.roleId), kMember);

    // A member leaves, with his family name.
    auto left = operate(d, d, 4);
    EXPECT_EQ(TestClient::eventNames(left),
              (Events{"Operate_Family", "Update_Role", "Update_Main"}));
    // The whole merge is compared, so nothing but the family name may change.
    EXPECT_EQ(TestClient::change(left, "roleMerge"), (json{{"extend", {{"family_name", ""}}}}));
    EXPECT_EQ(jobs(a), (std::map<int64_t, int>{{a.roleId, kChairman}, {b.roleId, kMember}}));

    // The chairmanship goes over; the old chairman is a plain member from then on.
    EXPECT_EQ(TestClient::eventNames(operate(a, b, 1)), Events{"Operate_Family"});
    EXPECT_EQ(jobs(a), (std::map<int64_t, int>{{a.roleId, kMember}, {b.roleId, kChairman}}));
    EXPECT_EQ(own(a).at("chaimanName"), "memberBB");
    // The old chairman lost his rights with the post. That is judged before the target, who is now
    // the chairman and could not be appointed either.
    EXPECT_EQ(refused(a, b, 2), "3115");
}

TEST_F(FamilyRunTest, ApplicationsAreAcceptedIntoRoomAndWithdrawnElsewhere) {
    Player& a = newPlayer("chiefAAA");
    Player& other = newPlayer("chiefOOO");
    Player& m = newPlayer("plainMMM");
    Player& x = newPlayer("applyXXX");
    Player& y = newPlayer("applyYYY");
    seed();
    const int64_t mine = family(a, "大家族", {&m});
    const int64_t theirs = family(other, "小家族");
    // Both apply to both families, x before y, which fixes the order the list must show.
    for (Player* p : {&x, &y})
        for (int64_t id : {mine, theirs})
            ASSERT_EQ(TestClient::eventNames(p->game->call("joinFamily", {{"familyId", id}})),
                      Events{"Join_Family"});

    // Applicants in the order they applied, with what the rows show.
    json list = applicants(a);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].at("roleId"), x.roleId);
    EXPECT_EQ(list[1].at("roleId"), y.roleId);
    EXPECT_EQ(list[0].at("name"), "applyXXX");
    EXPECT_EQ(list[0].at("level"), 20);
    EXPECT_EQ(list[0].at("vipLevel"), 3);
    EXPECT_EQ(list[0].at("occupation"), 2);
    EXPECT_EQ(list[0].at("sex"), 1);
    EXPECT_EQ(list[0].at("offlineTime"), 0);
    // An applicant holds no post, so the row has no job, unlike a row of the member list.
    EXPECT_FALSE(list[0].contains("job"));
    EXPECT_EQ(TestClient::errorCode(m.game->call("getFamilyApplyerList")), "3115");
    EXPECT_EQ(refused(m, x, 5), "3115");
    // The chief of the other family never applied here, so there is nothing to accept.
    EXPECT_EQ(refused(a, other, 5), "3116");

    EXPECT_EQ(TestClient::eventNames(operate(a, x, 5)), Events{"Operate_Family"});
    EXPECT_EQ(familyNameOf(x), "大家族");
    // The chairman, the plain member and the accepted applicant.
    EXPECT_EQ(own(x).at("currentCount"), 3);
    // Its other application went; the other's stays until it is answered.
    ASSERT_EQ(applicants(other).size(), 1u);
    EXPECT_EQ(applicants(other)[0].at("roleId"), y.roleId);
    // Accepting y here also withdraws the application to the first family, whose list is empty
    // afterwards.
    EXPECT_EQ(TestClient::eventNames(operate(other, y, 5)), Events{"Operate_Family"});
    EXPECT_TRUE(applicants(a).empty());

    // A refusal takes the application back.
    ASSERT_EQ(TestClient::eventNames(
                  y.game->call("operateFamily", {{"roleId", y.roleId}, {"operateType", 4}})),
              (Events{"Operate_Family", "Update_Role", "Update_Main"}));
    ASSERT_EQ(TestClient::eventNames(y.game->call("joinFamily", {{"familyId", mine}})),
              Events{"Join_Family"});
    // y had to leave the second family before applying again, because a role in a family may not
    // apply.
    EXPECT_EQ(TestClient::eventNames(operate(a, y, 6)), Events{"Operate_Family"});
    EXPECT_TRUE(applicants(a).empty());
    // The application is gone after the first refusal, so a second one finds nothing to answer.
    EXPECT_EQ(refused(a, y, 6), "3116");

    // No room: seventeen more members bring the family to its limit of 20.
    ASSERT_EQ(TestClient::eventNames(y.game->call("joinFamily", {{"familyId", mine}})),
              Events{"Join_Family"});
    seed([mine](mserver::Storage& storage) {
        // Needed because the rows below name role ids that do not exist.
        storage.database().execFixed("PRAGMA foreign_keys=OFF");
        // The family has three members at this point, and 3 + 17 = 20.
        for (int i = 0; i < 17; ++i) {
            const std::string row =
                "INSERT INTO family_members(role_id, family_id, job, joined_at) VALUES(" +
                std::to_string(900000 + i) + ", " + std::to_string(mine) + ", 3, 0)";
            storage.database().execFixed(row.c_str());
        }
    });
    ASSERT_EQ(own(a).at("currentCount"), 20);
    EXPECT_EQ(refused(a, y, 5), "3113");
    // The failed acceptance leaves the application in place, so it can still be answered later.
    EXPECT_EQ(applicants(a).size(), 1u);
}

TEST_F(FamilyRunTest, MembersShowHowLongTheyAreAwayAndAWeekAwayChairmanIsImpeached) {
    Player& a = newPlayer("chiefAAA");
    Player& b = newPlayer("viceBBBB");
    Player& m = newPlayer("plainMMM");
    seed();
    family(a, "老家族", {&b, &m});
    ASSERT_EQ(TestClient::eventNames(operate(a, b, 2)), Events{"Operate_Family"});

    // Asked for by a plain member: the member list is open to him, unlike the list of applicants.
    json list = members(m);
    ASSERT_EQ(list.size(), 3u);
    // Officers first, then the members in the order they joined.
    EXPECT_EQ(list[0].at("roleId"), a.roleId);
    EXPECT_EQ(list[1].at("roleId"), b.roleId);
    EXPECT_EQ(list[1].at("job"), kVice);
    EXPECT_EQ(list[2].at("roleId"), m.roleId);
    for (const auto& e : list) {
        // Someone who is connected counts as away for 0 seconds.
        EXPECT_EQ(e.at("offlineTime"), 0) << e;
        EXPECT_EQ(e.at("contribute"), 0);
        EXPECT_EQ(e.at("vipLevel"), 3);
    }
    // The chairman is online, so the time has not come. The caller is a plain member, which is the
    // post that may impeach.
    EXPECT_EQ(refused(m, a, 7), "3118");

    // Everyone leaves at the same moment; a week less a second later only the two members
    // come back.
    ts.restart();
    ts.advance(kWeek - 1);
    // The chairman is left out on purpose: entering would end his absence.
    enter(b);
    enter(m);
    list = members(m);
    // 604799 seconds, one short of the week, so the impeachment below is still refused.
    EXPECT_EQ(list[0].at("offlineTime"), kWeek - 1);
    EXPECT_EQ(list[1].at("offlineTime"), 0);
    EXPECT_EQ(refused(m, a, 7), "3118");
    // The vice chairman may not impeach at all, and a target who is not the chairman gives 3116.
    EXPECT_EQ(refused(b, a, 7), "3115");
    EXPECT_EQ(refused(m, b, 7), "3116");
    // Brings the absence to exactly 604800 seconds, which is already enough.
    ts.advance(1);
    EXPECT_EQ(TestClient::eventNames(operate(m, a, 7)), Events{"Operate_Family"});
    // The one who impeached takes the chair and the old chairman becomes a plain member. The vice
    // chairman is not moved up.
    EXPECT_EQ(jobs(m), (std::map<int64_t, int>{
                           {a.roleId, kMember}, {b.roleId, kVice}, {m.roleId, kChairman}}));
    EXPECT_EQ(own(m).at("chairmanId"), m.roleId);
}

TEST_F(FamilyRunTest, OfficersLevelUpWriteNoticesAndDissolve) {
    Player& a = newPlayer("chiefAAA");
    Player& b = newPlayer("viceBBBB");
    Player& m = newPlayer("plainMMM");
    seed();
    const int64_t id = family(a, "升级家族", {&b, &m});
    ASSERT_EQ(TestClient::eventNames(operate(a, b, 2)), Events{"Operate_Family"});
    // Sets level and points directly in the database. This restarts the service and lets the
    // players enter again, so their connections are new after each call.
    auto experience = [&](int level, int points) {
        seed([=](mserver::Storage& storage) {
            storage.database()
                .prepare("UPDATE families SET level = ?, experience = ? WHERE family_id = ?")
                .bind(1, level)
                .bind(2, points)
                .bind(3, id)
                .execute();
        });
    };

    // Level 1 needs 1000; what is left over stays.
    EXPECT_EQ(TestClient::errorCode(a.game->call("upgradeFamily")), "3118");
    // 999 points, one short of what level 1 needs.
    experience(1, 1000 - 1);
    EXPECT_EQ(TestClient::errorCode(b.game->call("upgradeFamily")), "3118");
    EXPECT_EQ(own(a).at("level"), 1);
    // 1005 - 1000 leaves the 5 points expected below. The plain member is refused although the
    // points suffice, and the vice chairman may do it.
    experience(1, 1000 + 5);
    EXPECT_EQ(TestClient::errorCode(m.game->call("upgradeFamily")), "3115");
    EXPECT_EQ(TestClient::eventNames(b.game->call("upgradeFamily")), Events{"Upgrade_Family"});
    json now = own(a);
    EXPECT_EQ(now.at("level"), 2);
    EXPECT_EQ(now.at("curExperience"), 5);
    // From here on the values are those of level 2: 3000 points for the next step and room for 25
    // members.
    EXPECT_EQ(now.at("fullExperience"), 3000);
    EXPECT_EQ(now.at("limitCount"), 25);
    // At level 7 even 100000 points do not raise the family, and the refusal has the same code as
    // missing points.
    experience(7, 100000);
    EXPECT_EQ(TestClient::errorCode(a.game->call("upgradeFamily")), "3118");
    EXPECT_EQ(own(a).at("level"), 7);

    // Notices: up to 120 bytes without control characters, kept as typed.
    auto notice = [&](Player& p, json type, json msg) {
        // Type and text are JSON so that the refusals below can send a number as the text. Type 1
        // is the announcement and type 2 the declaration.
        return p.game->call("changeFamilyNotice", {{"noticeType", type}, {"msg", msg}});
    };
    // 117 letters plus one character of three bytes in UTF-8: 118 characters, but the limit counts
    // bytes.
    const std::string fits = std::string(117, 'a') + "公";  // 120 bytes
    EXPECT_EQ(TestClient::eventNames(notice(a, 1, fits)), Events{"Announcement_Change"});
    EXPECT_EQ(own(m).at("announcement"), fits);
    // The text looks like a format string and must come back unchanged.
    EXPECT_EQ(TestClient::eventNames(notice(b, 2, "%s{n=[宣言]}")), Events{"Declaration_Change"});
    // An empty text is allowed and clears the announcement.
    EXPECT_EQ(TestClient::eventNames(notice(b, 1, "")), Events{"Announcement_Change"});
    // The declaration is read from the directory, the announcement from the own family.
    EXPECT_EQ(
        TestClient::change(m.game->call("getAllFamilyInfo"), "familyList")[0].at("declaration"),
        "%s{n=[宣言]}");
    // One letter more makes 121 bytes and gives 3119, like a line break or 0x7f. An unknown type
    // or a text that is no string gives 2009.
    struct Refusal {
        Player* who;
        json type, msg;
        const char* code;
    } refusals[] = {
        {&a, 1, fits + "a", "3119"}, {&a, 2, "换\n行", "3119"}, {&a, 1, "\x7f", "3119"},
        {&m, 1, "族员", "3115"},     {&a, 3, "x", "2009"},      {&a, 1, 5, "2009"},
    };
    for (const Refusal& r : refusals)
        EXPECT_EQ(TestClient::errorCode(notice(*r.who, r.type, r.msg)), r.code) << r.msg.dump();
    // Still the empty text set before the refusals, so none of them was stored.
    EXPECT_EQ(own(m).at("announcement"), "");

    // Dissolving, by an officer: the family and everyone's family name go.
    EXPECT_EQ(TestClient::errorCode(m.game->call("dissolveFamily")), "3115");
    // The vice chairman does it, so the chairman is not needed for this.
    auto gone = b.game->call("dissolveFamily");
    EXPECT_EQ(TestClient::eventNames(gone),
              (Events{"Dissolve_Family", "Update_Role", "Update_Main"}));
    // The others did not act themselves, yet they find out on their existing connections, without
    // entering again.
    for (Player* p : {&a, &b, &m})
        EXPECT_EQ(TestClient::eventNames(p->game->call("openFamily")),
                  Events{"Have_Not_Join_Family"});
    EXPECT_TRUE(TestClient::change(m.game->call("getAllFamilyInfo"), "familyList").empty());
    EXPECT_EQ(familyNameOf(a), "");
    // Even the former chairman has no right left once the family is gone.
    EXPECT_EQ(TestClient::errorCode(a.game->call("getFamilyMemberInfo")), "3115");
}

}  // namespace
