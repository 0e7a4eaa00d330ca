// The hub's red-dot badges, recomputed from the store on every "Check_New_Tip".
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/WidgetLookup.h"
#include "src/game/battle/BattleLayer.h"
#include "tests/client/HubFixture.h"

namespace {

using mora::test::HubFixture;
using mora::test::Json;

// shown() looks at these buttons and no others, so a badge on a button missing here would go
// unnoticed. The strings must match the node names exactly.
constexpr const char* kBadged[] = {"Role_Sub_Button", "Battle_Button",  "Skill_Button",
                                   "Mail_Button",     "Tripod_Button",  "Arena_Button",
                                   "Soul_Button",     "Activty_Button", "Lottery_Button",
                                   "VIP_Button",      "Gift_Button"};

// Slot 0 is used for pieces in the bag; worn pieces pass the slot they occupy.
Json piece(int serverId, int equipId, int slot = 0) {
    return {{"serverId", serverId}, {"equipId", equipId}, {"slot", slot}};
}

// Server ids count up from 100, so every piece in the list is distinct.
Json pieces(int n, int equipId) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) list.push_back(piece(100 + i, equipId));
    return list;
}

class MainSceneBadgeTest : public HubFixture {
protected:
    void SetUp() override {
        enter(baseRole());
        build();
    }

    // The store as the base role has it: nothing worth a badge.
    void resetStore() {
        // Has to undo each field the cases of EachRuleAtItsBound change; one left out would carry
        // its badge into the next case. The VIP gifts 0 to 10 all count as bought, so VIP 0 has
        // nothing to collect.
        apply(Json::array({change("equipBag", Json::array()), change("wearEquip", Json::array()),
                           change("tools", Json::array()),
                           change("vipBought", Json::array({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})),
                           change("roleMerge", {{"level", 20},
                                                {"vip", 0},
                                                {"bossChallengeNum", 0},
                                                {"quickBattleBuy", 0},
                                                {"challengeNumber", 0},
                                                {"newLuck", 0},
                                                {"newAchieve", 0},
                                                {"newActivity", 0},
                                                {"newMail", 0}})}));
    }

    // Returns the whole set, so a comparison fails on an extra badge as well as on a missing one.
    std::set<std::string> shown() const {
        std::set<std::string> on;
        for (const char* button : kBadged)
            if (badgeShown(button)) on.insert(button);
        return on;
    }

    // These badges sit on buttons inside the battle layer, so the search starts there and then
    // goes down from the button to its Tips_Effect.
    bool battleBadge(const char* button) const {
        auto* b = engine::ui::seek<engine::Node>(hub->battleLayer.get(), button);
        return engine::ui::seek<engine::Node>(b, "Tips_Effect")->isVisible();
    }
};

TEST_F(MainSceneBadgeTest, EachRuleAtItsBound) {
    // Bounds come in pairs: 19 and 20 pieces, 9 and 10 drugs. The bag is filled with 2112, a piece
    // of another class, so that a full bag lights the tripod without also lighting the role
    // button. At VIP 3 every gift from 0 to 3 must be bought: with 0, 1, 2 and 4 bought the badge
    // shows, because gift 4 does not stand in for gift 3. VIP 25 asks for nothing past the rows
    // that exist.
    struct Case {
        const char* what;
        Json changes;
        std::set<std::string> badges;
    } cases[] = {
        {"19 pieces in the bag", Json::array({change("equipBag", pieces(19, 2112))}), {}},
        {"20 pieces in the bag",
         Json::array({change("equipBag", pieces(20, 2112))}),
         {"Tripod_Button"}},
        {"9 skill drugs",
         Json::array({change("tools", Json::array({{{"toolsId", 1024}, {"quantity", 9}}}))}),
         {}},
        {"10 skill drugs",
         Json::array({change("tools", Json::array({{{"toolsId", 1024}, {"quantity", 10}}}))}),
         {"Skill_Button"}},
        {"one soul token",
         Json::array({change("tools", Json::array({{{"toolsId", 1079}, {"quantity", 1}}}))}),
         {"Soul_Button"}},
        {"boss challenges",
         Json::array({change("roleMerge", {{"bossChallengeNum", 2}})}),
         {"Battle_Button"}},
        {"quick battles",
         Json::array({change("roleMerge", {{"quickBattleBuy", 1}})}),
         {"Battle_Button"}},
        {"arena challenges",
         Json::array({change("roleMerge", {{"challengeNumber", 1}})}),
         {"Arena_Button"}},
        {"lottery", Json::array({change("roleMerge", {{"newLuck", 1}})}), {"Lottery_Button"}},
        {"achievement", Json::array({change("roleMerge", {{"newAchieve", 1}})}), {"Gift_Button"}},
        {"activity", Json::array({change("roleMerge", {{"newActivity", 1}})}), {"Activty_Button"}},
        {"mail", Json::array({change("roleMerge", {{"newMail", 1}})}), {"Mail_Button"}},
        {"VIP 3, gifts 0 to 3 bought",
         Json::array(
             {change("roleMerge", {{"vip", 3}}), change("vipBought", Json::array({0, 1, 2, 3}))}),
         {}},
        {"VIP 3, gift 0 not bought",
         Json::array(
             {change("roleMerge", {{"vip", 3}}), change("vipBought", Json::array({1, 2, 3}))}),
         {"VIP_Button"}},
        {"VIP 3, gift 3 not bought",
         Json::array(
             {change("roleMerge", {{"vip", 3}}), change("vipBought", Json::array({0, 1, 2, 4}))}),
         {"VIP_Button"}},
        {"VIP above the table, every row bought",
         Json::array({change("roleMerge", {{"vip", 25}})}),
         {}},
    };
    for (const Case& c : cases) {
        apply(c.changes);
        dispatch("Check_New_Tip");
        EXPECT_EQ(shown(), c.badges) << c.what;
        // The second check after the reset shows that a badge also goes out once its reason is
        // gone.
        resetStore();
        dispatch("Check_New_Tip");
        EXPECT_TRUE(shown().empty()) << "after " << c.what;
    }
}

TEST_F(MainSceneBadgeTest, BattleFlagsReachTheBattleLayersButtons) {
    // Only one of the two counts is set, so the hub's shared battle badge must light while just
    // the boss button inside the layer does.
    apply(Json::array({change("roleMerge", {{"quickBattleBuy", 0}, {"bossChallengeNum", 2}})}));
    dispatch("Check_New_Tip");
    EXPECT_TRUE(badgeShown("Battle_Button"));
    EXPECT_FALSE(hub->newQuick);
    EXPECT_TRUE(hub->newBoss);
    EXPECT_TRUE(battleBadge("Boss_Button"));
    EXPECT_FALSE(battleBadge("Quick_Button"));

    // Both counts swap in one change, so each flag has to be recomputed; one that was only ever
    // raised would leave newBoss set.
    apply(Json::array({change("roleMerge", {{"quickBattleBuy", 3}, {"bossChallengeNum", 0}})}));
    dispatch("Check_New_Tip");
    EXPECT_TRUE(hub->newQuick);
    EXPECT_FALSE(hub->newBoss);
    EXPECT_TRUE(battleBadge("Quick_Button"));
    EXPECT_FALSE(battleBadge("Boss_Button"));

    // Merges only the quick count. The boss count is still 0 from the change before, so now both
    // flags are down and the hub's badge goes with them.
    apply(Json::array({change("roleMerge", {{"quickBattleBuy", 0}})}));
    dispatch("Check_New_Tip");
    EXPECT_FALSE(badgeShown("Battle_Button"));
    EXPECT_FALSE(hub->newQuick || hub->newBoss);
    EXPECT_FALSE(battleBadge("Quick_Button") || battleBadge("Boss_Button"));
}

TEST_F(MainSceneBadgeTest, RoleBadgeForAPieceThatFitsAndBeatsTheWornOne) {
    // A piece counts if its class fits, its level is at most five above the role's, and it is
    // stronger than a worn one or has a free slot. 2311 is level 30: a role of 25 is five below
    // and gets the badge, one of 24 is six below and does not. Equal strength is not enough. For
    // bracelets, slots 6 and 8 are the two wrists, and beating the weaker one is enough.
    struct Case {
        const char* what;
        int level;
        Json bag, worn;
        bool badge;
    } cases[] = {
        {"own class, own level, free slot", 20, Json::array({piece(1, 2211)}), Json::array(), true},
        {"another class", 20, Json::array({piece(1, 2112)}), Json::array(), false},
        {"five levels above", 25, Json::array({piece(1, 2311)}), Json::array(), true},
        {"six levels above", 24, Json::array({piece(1, 2311)}), Json::array(), false},
        {"weaker than the worn one", 20, Json::array({piece(1, 2111)}),
         Json::array({piece(9, 2211, 1)}), false},
        {"stronger than the worn one", 20, Json::array({piece(1, 2211)}),
         Json::array({piece(9, 2111, 1)}), true},
        {"as strong as the worn one", 20, Json::array({piece(1, 2211)}),
         Json::array({piece(9, 2211, 1)}), false},
        // A bracelet fits either wrist: it beats the weaker left one.
        {"stronger than one of two wrists", 20, Json::array({piece(1, 2260)}),
         Json::array({piece(8, 2160, 6), piece(9, 2260, 8)}), true},
        {"no stronger than either wrist", 20, Json::array({piece(1, 2260)}),
         Json::array({piece(8, 2260, 6), piece(9, 2260, 8)}), false},
        {"any class, on a free slot", 20, Json::array({piece(1, 2220)}), Json::array(), true},
    };
    // No reset is needed between cases, because each one overwrites the level, the bag and the
    // worn pieces together.
    for (const Case& c : cases) {
        apply(Json::array({change("roleMerge", {{"level", c.level}}), change("equipBag", c.bag),
                           change("wearEquip", c.worn)}));
        dispatch("Check_New_Tip");
        // Looks at the role button alone. True and false cases are mixed, so a badge that stayed
        // lit from an earlier case would be caught.
        EXPECT_EQ(badgeShown("Role_Sub_Button"), c.badge) << c.what;
    }
}

TEST_F(MainSceneBadgeTest, AShownBadgeKeepsItsAnimationAcrossChecks) {
    apply(Json::array({change("roleMerge", {{"newMail", 1}})}));
    dispatch("Check_New_Tip");
    auto* badge = dynamic_cast<engine::Sprite*>(badgeOf("Mail_Button"));
    ASSERT_TRUE(badge);
    // At 0.08 s a frame, 0.2 s is two and a half frames in, so the check falls mid-frame and not
    // on an edge.
    app.advance(0.2);  // the third frame of the badge's loop
    const std::string frame = badge->getDisplayFrameName();
    EXPECT_EQ(frame, "newTips_03.png");
    dispatch("Check_New_Tip");
    // A check that started the animation again would put the badge back on its first frame.
    EXPECT_EQ(badge->getDisplayFrameName(), frame);
    // One action, not two: a check must not stack a second loop on a badge that is already
    // playing.
    EXPECT_EQ(badge->getNumberOfRunningActions(), 1u);
    // In total 0.28 s has passed, three and a half frames, so the loop went on from where it was
    // through the second check.
    app.advance(0.08);
    EXPECT_EQ(badge->getDisplayFrameName(), "newTips_04.png");
}

TEST_F(MainSceneBadgeTest, OnlyTheEventRecomputesBadges) {
    // The store now justifies two badges, but a full second of frames passes without the event and
    // none may appear. The later dispatch brings both at once.
    apply(Json::array({change("roleMerge", {{"newMail", 1}, {"challengeNumber", 4}})}));
    app.advance(1.0);
    EXPECT_TRUE(shown().empty());
    dispatch("Check_New_Tip");
    EXPECT_EQ(shown(), (std::set<std::string>{"Arena_Button", "Mail_Button"}));
}

}  // namespace
