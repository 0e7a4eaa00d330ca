/*
 * Drives the skill data handler through scripted server answers and checks what it stores, sends
 * and announces. A test usually applies stored values, creates the handler, and passes learned
 * skills to learn(), which builds the entry list. Entries are then reached by a tag that counts
 * from 1, while vector indexes count from 0. Requests and answers are separate steps: a request is
 * read off the server, and entries or order change only when its answer comes in. Events named in
 * record() are collected in seen, so the place of that call decides which ones a test can see.
 */
#include <gtest/gtest.h>

#include "src/game/skill/SkillConfig.h"
#include "tests/client/SkillTestStore.h"

namespace skilltest {
namespace {

using Events = std::vector<std::string>;
using Ids = std::vector<int>;

// Both helpers flatten a list to its ids, so a single comparison covers length, order and
// identity. Entries wrap their row with a learned flag and exp, whereas the order holds bare rows,
// hence two versions.
class SkillHandler : public SkillStore {
protected:
    static Ids entryIds(const std::vector<mora::SkillEntry>& list) {
        Ids ids;
        for (const auto& e : list) ids.push_back(e.skillItem->getSkillId());
        return ids;
    }
    static Ids rowIds(const std::vector<engine::RefPtr<mora::SkillItem>>& rows) {
        Ids ids;
        for (const auto& r : rows) ids.push_back(r->getSkillId());
        return ids;
    }
};

TEST_F(SkillHandler, OneEntryPerLineOfTheOwnClassInTableOrder) {
    auto* h = makeSkillHandler();
    record({"SkillList_Set"});
    // Only 300007 is learned. Its line is listed at that row, level 7, while the other two lines
    // fall back to their first rows, 300101 and 360001, at level 1 with exp 0.
    learn(Json::parse(R"([{"skillId":300007,"exp":55}])"));

    const auto& list = h->getMySkillList();
    ASSERT_EQ(entryIds(list), (Ids{300007, 300101, 360001}));
    EXPECT_TRUE(list[0].isLearned);
    EXPECT_EQ(list[0].exp, 55);
    EXPECT_EQ(list[0].skillItem->getLevel(), 7);
    for (int i : {1, 2}) {
        EXPECT_FALSE(list[i].isLearned);
        EXPECT_EQ(list[i].exp, 0);
        EXPECT_EQ(list[i].skillItem->getLevel(), 1);
    }
    EXPECT_EQ(seen, Events{"SkillList_Set"});
    // Tag 2 is list[1]. With three entries, 0 and 4 are the nearest tags outside the range, and
    // both give null.
    EXPECT_EQ(h->getMySkillItemByTag(2)->skillItem->getSkillId(), 300101);
    EXPECT_EQ(h->getMySkillItemByTag(0), nullptr);
    EXPECT_EQ(h->getMySkillItemByTag(4), nullptr);
}

// The next line of a class starts 30 ids beyond the top of the line before: a high level on
// one line neither hides the next line nor takes its place in the order.
TEST_F(SkillHandler, AHighLevelStaysOnItsOwnLine) {
    // The stored order names 300101, but the row learned below is 300102. Ids must match exactly,
    // so only 300020 resolves to a row, while the id list still keeps 300101 in slot 1.
    apply("settingSkills", "[300101, 300020, 0, 0]");
    auto* h = makeSkillHandler();
    learn(Json::parse(R"([{"skillId":300020,"exp":1},{"skillId":300102,"exp":9}])"));
    EXPECT_EQ(entryIds(h->getMySkillList()), (Ids{300020, 300102, 360001}));
    EXPECT_EQ(rowIds(h->getSkillOrderList()), (Ids{300020}));

    h->requestUpgradeSkill(1, mora::UpgradeType::eUpgrade);
    upgradeAnswer(300021, 0);
    // Tag 1 went from 300020 to 300021, and only the slot holding the old id is rewritten. Slot 1
    // is untouched although its id did not resolve.
    EXPECT_EQ(h->getSkillOrderIdList(), (Ids{300101, 300021, 0, 0}));
}

TEST_F(SkillHandler, EmptyListIsLoggedAndCallersGetNothing) {
    apply("role", R"({"roleId":7,"occupation":3})");  // a class without rows
    auto* h = makeSkillHandler();
    record({"SkillList_Set"});
    learn(Json::array());
    EXPECT_TRUE(h->getMySkillList().empty());
    EXPECT_TRUE(app.logs().contains("mySkillList set Error"));
    // The event goes out for an empty list too, so listeners still learn that the answer has
    // arrived.
    EXPECT_EQ(seen, Events{"SkillList_Set"});
    EXPECT_EQ(h->getMySkillItemByTag(1), nullptr);

    // Tag 1 has no entry here, so there is no skill id to send and the request ends before the
    // server.
    h->requestUpgradeSkill(1, mora::UpgradeType::eUpgrade);
    EXPECT_EQ(server.lastRequest("upSkillLevel"), nullptr);
}

// These lookups read the loaded tables and work before any learn() call. An unknown id gives null
// or nullopt, according to the return type.
TEST_F(SkillHandler, LookupsByIdAndNextLevel) {
    auto* h = makeSkillHandler();
    EXPECT_EQ(h->getSkillNameBySkillId(300101), "攻杀剑术");
    EXPECT_EQ(h->getSkillNameBySkillId(999), std::nullopt);
    EXPECT_EQ(h->getSkillItemBySkillId(999), nullptr);
    EXPECT_EQ(h->getBuffItemById(13)->getName(), "魔法盾");
    EXPECT_EQ(h->getBuffItemById(3), nullptr);
    // The text comes from the following row: 300007 yields the description of level 8. 300021 is
    // the top of its line, so it has no next text, and a null item is accepted with the same
    // result.
    EXPECT_EQ(h->getNextSkillItemDescptionByCurrentSkillItem(h->getSkillItemBySkillId(300007)),
              "基础剑术 第8级");
    EXPECT_EQ(h->getNextSkillItemDescptionByCurrentSkillItem(h->getSkillItemBySkillId(300021)),
              std::nullopt);
    EXPECT_EQ(h->getNextSkillItemDescptionByCurrentSkillItem(nullptr), std::nullopt);
}

TEST_F(SkillHandler, StoredOrderResolvesOnTheFirstListBuild) {
    apply("settingSkills", "[300101, 0, 999, 300003]");
    auto* h = makeSkillHandler();
    // The raw ids can be read at once, with the empty slot and the unknown 999 still in place.
    // Rows need the entry list, so the resolved order stays empty until learn().
    EXPECT_EQ(h->getSkillOrderIdList(), (Ids{300101, 0, 999, 300003}));
    EXPECT_TRUE(h->getSkillOrderList().empty());
    learn(Json::parse(R"([{"skillId":300003,"exp":0},{"skillId":300101,"exp":0}])"));
    // 0 and 999 drop out and the gap closes: slots 1 and 4 become positions 0 and 1.
    EXPECT_EQ(rowIds(h->getSkillOrderList()), (Ids{300101, 300003}));
}

TEST_F(SkillHandler, NoStoredOrderLeavesTheOrderEmpty) {
    auto* h = makeSkillHandler();
    learn(Json::parse(R"([{"skillId":300003,"exp":0}])"));
    // With no stored setting the id list has no elements at all, rather than four zeros, so
    // callers can't index it by slot without checking its size.
    EXPECT_TRUE(h->getSkillOrderIdList().empty());
    EXPECT_TRUE(h->getSkillOrderList().empty());
}

TEST_F(SkillHandler, OrderRequestIsConfirmedOnlyByItsAnswer) {
    auto* h = makeSkillHandler();
    learn(Json::parse(R"([{"skillId":300003,"exp":0},{"skillId":300101,"exp":0}])"));
    const auto& list = h->getMySkillList();

    // The rows are passed in reverse list order to show that the caller's order is kept. Two rows
    // are padded with zeros to the four slots of the message.
    h->requestSetSkillOrderList({list[1].skillItem, list[0].skillItem});
    EXPECT_EQ(sentOrder(), (Ids{300101, 300003, 0, 0}));
    EXPECT_TRUE(h->getSkillOrderList().empty());
    // The changed setting and the Skill_Use event arrive in one answer; until then the confirmed
    // order above is still empty.
    push({FakeServer::change("settingSkills", Json::array({300101, 300003, 0, 0}))},
         {FakeServer::event("Skill_Use")});
    EXPECT_EQ(rowIds(h->getSkillOrderList()), (Ids{300101, 300003}));
    EXPECT_EQ(toasts(), (Events{"设置成功"}));

    // Refused: the confirmed order stays, also through a rebuild of the list.
    h->requestSetSkillOrderList({});
    // An empty order is a valid request and goes out as four zeros. The refusal that follows
    // carries no changed setting, so 300101 and 300003 must survive.
    EXPECT_EQ(sentOrder(), (Ids{0, 0, 0, 0}));
    push({}, {FakeServer::event("Error_Info", "2009")});
    learn(Json::parse(R"([{"skillId":300003,"exp":0},{"skillId":300101,"exp":0}])"));
    EXPECT_EQ(rowIds(h->getSkillOrderList()), (Ids{300101, 300003}));

    // Only four slots go out.
    h->requestSetSkillOrderList({list[0].skillItem, list[1].skillItem, list[2].skillItem,
                                 list[0].skillItem, list[1].skillItem});
    // Five rows were passed: the fifth is cut off, and the repeated 300003 is sent as it stands,
    // since duplicates are not filtered.
    EXPECT_EQ(sentOrder(), (Ids{300003, 300101, 360001, 300003}));
}

TEST_F(SkillHandler, UpgradeRequestsByKind) {
    auto* h = makeSkillHandler();
    learn(Json::parse(R"([{"skillId":300007,"exp":55}])"));
    h->requestUpgradeSkill(1, mora::UpgradeType::eUpgrade);
    // The tag is turned into the id of the row the entry holds now, and the kind sets the drug
    // count: 1 for eUpgrade, 10 for eAutoUpgrade.
    EXPECT_EQ(server.lastRequest("upSkillLevel")->args, (Json{{"drugs", 1}, {"skillId", 300007}}));
    // Not learned lines and a missing drug are the server's to refuse.
    h->requestUpgradeSkill(2, mora::UpgradeType::eAutoUpgrade);
    EXPECT_EQ(server.lastRequest("upSkillLevel")->args, (Json{{"drugs", 10}, {"skillId", 300101}}));
    // Earlier requests are cleared so that an empty record proves tag 4, one past the three
    // entries, sent nothing.
    server.clearRequests();
    h->requestUpgradeSkill(4, mora::UpgradeType::eUpgrade);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SkillHandler, UpgradeAnswers) {
    apply("settingSkills", "[360001, 300101, 0, 0]");
    auto* h = makeSkillHandler();
    learn(Json::parse(R"([{"skillId":300007,"exp":55},{"skillId":300101,"exp":0}])"));
    // Recording starts after learn(), which keeps the events of the setup out of seen.
    record({"Update_SkillData", "Update_SkillList"});

    // Before any request an answer is ignored.
    upgradeAnswer(300007, 155);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(toasts().empty());

    // The cases share one handler and build on each other: the third leaves entry 1 at 300008, the
    // fourth leaves 300102 in slot 2, and the fifth expects both to stay. In the second case exp
    // rises only from 155 to 160, yet the toast says 1000, because its text follows the kind and
    // not the difference.
    struct Case {
        int tag, kind, answerId, answerExp;
        Events events;
        const char* toast;
        Ids order;
    } cases[] = {
        // Same level: proficiency only, and the tip says what the kind promises.
        {1,
         mora::UpgradeType::eUpgrade,
         300007,
         155,
         {"Update_SkillData:1"},
         "获得100点熟练度",
         {360001, 300101, 0, 0}},
        {1,
         mora::UpgradeType::eAutoUpgrade,
         300007,
         160,
         {"Update_SkillData:1"},
         "获得1000点熟练度",
         {360001, 300101, 0, 0}},
        // Level up of a line outside the order.
        {1,
         mora::UpgradeType::eAutoUpgrade,
         300008,
         3,
         {"Update_SkillData:1", "Update_SkillList:1"},
         "技能等级提升",
         {360001, 300101, 0, 0}},
        // Level up of the line in slot 2: the slot takes the new id.
        {2,
         mora::UpgradeType::eUpgrade,
         300102,
         0,
         {"Update_SkillData:2", "Update_SkillList:2", "Update_SkillList"},
         "技能等级提升",
         {360001, 300102, 0, 0}},
        // A row the table does not have: nothing.
        {2, mora::UpgradeType::eUpgrade, 555555, 0, {}, nullptr, {360001, 300102, 0, 0}},
    };
    for (const auto& c : cases) {
        seen.clear();
        // Toasts pile up over the cases, unlike seen, which is cleared, so each case compares with
        // the count before it.
        const size_t toastsBefore = toasts().size();
        h->requestUpgradeSkill(c.tag, c.kind);
        upgradeAnswer(c.answerId, c.answerExp);
        // The sequence counts as well as the content: details of the tag first, then its row on a
        // level change, then the event without a tag when a slot changed.
        EXPECT_EQ(seen, c.events) << c.answerId;
        auto shown = toasts();
        if (c.toast) {
            ASSERT_EQ(shown.size(), toastsBefore + 1) << c.answerId;
            EXPECT_EQ(shown.back(), c.toast);
        } else {
            EXPECT_EQ(shown.size(), toastsBefore) << c.answerId;
        }
        EXPECT_EQ(h->getSkillOrderIdList(), c.order) << c.answerId;
    }
    const auto* first = h->getMySkillItemByTag(1);
    EXPECT_EQ(first->skillItem->getSkillId(), 300008);
    EXPECT_EQ(first->exp, 3);
    EXPECT_EQ(rowIds(h->getSkillOrderList()), (Ids{360001, 300102}));

    // The remembered tag stays: a later answer applies to the same entry.
    seen.clear();
    // No request precedes this answer. Tag 2 is still remembered from the last case, although that
    // case's answer named an unknown row and was dropped.
    upgradeAnswer(300103, 4);
    EXPECT_EQ(seen, (Events{"Update_SkillData:2", "Update_SkillList:2", "Update_SkillList"}));
    EXPECT_EQ(h->getMySkillItemByTag(2)->exp, 4);
}

// The line is already listed at 300101 while not learned. An answer with that same id marks it
// learned and sets exp to 100; as the row id does not change, no Update_SkillList follows.
TEST_F(SkillHandler, UpgradeLearnsALineThatWasNotLearned) {
    auto* h = makeSkillHandler();
    learn(Json::array());
    record({"Update_SkillData", "Update_SkillList"});
    h->requestUpgradeSkill(2, mora::UpgradeType::eUpgrade);
    upgradeAnswer(300101, 100);
    const auto* entry = h->getMySkillItemByTag(2);
    EXPECT_TRUE(entry->isLearned);
    EXPECT_EQ(entry->exp, 100);
    EXPECT_EQ(seen, Events{"Update_SkillData:2"});
}

TEST_F(SkillHandler, DrugCounts) {
    apply("tools", R"([{"toolsId":1024,"quantity":12},{"toolsId":1025,"quantity":1}])");
    auto* h = makeSkillHandler();
    EXPECT_EQ(h->getSkillUpgradeDrugCount(), 12);
    EXPECT_EQ(h->getSkillAdvancedDrugCount(), 1);
    // The handler is not created again: the counts follow the current tools, and a tool that is
    // absent counts as 0.
    apply("tools", "[]");
    EXPECT_EQ(h->getSkillUpgradeDrugCount(), 0);
}

TEST_F(SkillHandler, DestroyRemovesOnlyItsOwnListeners) {
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    int othersHeard = 0;
    // This listener stands for another part of the program. It must outlive the handler and still
    // be called, which the count of 1 and the dispatch further down check.
    events.addCustomListener("Skill_Up", [&](const engine::EventCustom&) { ++othersHeard; });
    const size_t before = events.customListenerCount("Skill_GetAllCanUseSkill");
    auto* h = makeSkillHandler();
    EXPECT_EQ(mora::skillHandler.get(), h);
    EXPECT_EQ(events.customListenerCount("Skill_GetAllCanUseSkill"), before + 1);

    mora::SkillDataHandler::destroyInstance();
    EXPECT_EQ(mora::skillHandler.get(), nullptr);
    for (const char* name : {"Skill_GetAllCanUseSkill", "Skill_Use"})
        EXPECT_EQ(events.customListenerCount(name), 0u) << name;
    EXPECT_EQ(events.customListenerCount("Skill_Up"), 1u);
    events.dispatchCustom("Skill_Up");
    EXPECT_EQ(othersHeard, 1);

    // A fresh instance starts empty.
    auto* again = mora::SkillDataHandler::getInstance();
    // getInstance() after a destroy builds a new object, and by itself it has neither entries nor
    // a row for 300001.
    EXPECT_TRUE(again->getMySkillList().empty());
    EXPECT_EQ(again->getSkillItemBySkillId(300001), nullptr);
}

}  // namespace
}  // namespace skilltest
