// Screenshots of the family screens on the hub: the two directories and the founding popup,
// my family for the chairman and for a member with its popups, the members with the appoint
// popup and the expel dialog, the applicant review, and the temple: the guard with its card,
// chest and purchase, the shop, the family card with its buyers, and the city war through its
// week (registration with its tip, the results, the progress list and a match's replay).
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ListView.h"
#include "engine/ui/TextField.h"
#include "src/game/family/Family_AnnounceLayer.h"
#include "src/game/family/Family_Apply_ListLayer.h"
#include "src/game/family/Family_Create_Layer.h"
#include "src/game/family/Family_Declaration_Layer.h"
#include "src/game/family/Family_Guard_Box.h"
#include "src/game/family/Family_Guard_Tip.h"
#include "src/game/family/Family_List_AllLayer.h"
#include "src/game/family/Family_List_RequestLayer.h"
#include "src/game/family/Family_Member_InfoLayer.h"
#include "src/game/family/Family_Member_ListLayer.h"
#include "src/game/family/Family_Member_TempleLayer.h"
#include "src/game/family/Family_Operate_Layer.h"
#include "src/game/family/Family_Upgrade_Layer.h"
#include "src/game/family/Family_War_Tip.h"
#include "src/game/family/family_War_Battle.h"
#include "src/game/family/family_War_Progress.h"
#include "src/game/family/test/FamilyFixture.h"
#include "tests/client/FixedZone.h"
#include "tests/screens/ArtShot.h"

namespace mora::test {
namespace {

// The job numbers as the family rows carry them. They go into member() as its third argument and
// into ownFamily() as its first, so a screen's own job and its job in the member list must be set
// to agree by hand.
constexpr int kChairman = 1, kVice = 2, kMember = 3;

// Each test starts on a built hub and feeds the screens through apply(), which takes data changes
// and events together. The hub keeps whichever family screen is open in familyMineLayer: my
// family, the member list or the temple. A pointer taken before one of those switches no longer
// names the open screen, so the tests cast again after tapping Member_Button or Temple_Button.
class FamilyShots : public artshots::Bench<FamilyFixture> {
protected:
    // The role has to be entered before the hub is built. Tests add only family data on top of
    // this level 42 role.
    FamilyShots() {
        enter(artshots::withFields(baseRole(), {{"level", 42}}));
        build();
    }
    // The popup a button of the screen opens, shot, then taken away again.
    template <class Popup>
    void popupShot(engine::Node* screen, const std::string& button, const std::string& name) {
        // For buttons that can be found by name under the screen and whose popup becomes the
        // screen's child. A failed assert leaves only this helper: the test is marked failed, but
        // its next lines still run.
        tapIn(screen, button);
        auto* popup = childOf<Popup>(screen);
        ASSERT_TRUE(popup) << button;
        shot(name);
        // Two popups in a row can be of the same type, as with the impeach and leave dialogs. If
        // the first stayed, childOf could return it for the second button and the next picture
        // would show both.
        popup->removeFromParent();
        app.step();
    }
    // The full directory as the hub opens it for a role without a family, its list drawn.
    Family_List_AllLayer* directory() {
        // The event alone, with no data change, makes the hub open the directory. The rows come
        // afterwards, as a separate arrival.
        apply(Json::array(), Json::array({{{"name", "Have_Not_Join_Family"}}}));
        // Families 1 and 5 are full, at 30 of 30 and 20 of 20, while the others have room, for
        // example 24 of 28. That gives the second directory something to leave out. Families 4 and
        // 6 pass no declaration.
        directoryArrives(Json::array({family(1, "龙腾", 30, 30, 0, 7, "天下第一家族，只收活跃玩家"),
                                      family(2, "青龙会", 24, 28, 4, 6, "每晚八点城战集合"),
                                      family(3, "逍遥谷", 12, 25, 0, 5, "休闲养老，欢迎新人"),
                                      family(4, "风云", 8, 20, 0, 3),
                                      family(5, "天涯海角", 20, 20, 0, 3, "满员勿扰"),
                                      family(6, "小酒馆", 3, 15, 0, 1)}));
        // Null when the hub holds no directory or one of another type, so the caller asserts on
        // the result.
        return dynamic_cast<Family_List_AllLayer*>(hub->familyListLayer.get());
    }
    // Six rows with one chairman and one vice chairman. The optional fourth argument is a time in
    // seconds: nine days for member 12 and one hour for member 13, with the default for the rest.
    static Json team() {
        return Json::array({member(9, "族长甲", kChairman), member(7, "测试者", kVice),
                            member(11, "月下独酌", kMember),
                            member(12, "小道士", kMember, 9 * 86400),
                            member(13, "青衫客", kMember, 3600), member(14, "法神归来", kMember)});
    }
    // Opens my family as seen by a role with the given job. The announcement is added to the data
    // before it is sent, so the first frame already has it. The result is null if another screen
    // ended up in familyMineLayer.
    Family_Member_InfoLayer* mine(int job, int level = 3) {
        Json own = ownFamily(job, level, 4200, 6000);
        own["announcement"] = "本周六晚八点城战，全员上线！";
        openFamilyArrives(own);
        return dynamic_cast<Family_Member_InfoLayer*>(hub->familyMineLayer.get());
    }
    // Looked up on every call instead of being stored, because guard() can run twice in a test and
    // the second run opens a new screen. Null while my family or the member list is the open
    // screen.
    Family_Member_TempleLayer* temple() const {
        return dynamic_cast<Family_Member_TempleLayer*>(hub->familyMineLayer.get());
    }
    // Tabs count from 1 and list items from 0, so tapTab(3) taps item 2, the city war. The temple
    // must already be open. A tab beyond the list makes at() throw instead of tapping something
    // else.
    void tapTab(int tab) {
        tapNode(temple()
                    ->findDeep<engine::ui::ListView>("Button_ListView")
                    ->getItems()
                    .at(static_cast<size_t>(tab - 1))
                    .get());
        app.step();
    }
    // The temple on its guard tab: the family at level 3 on its second boss at half HP.
    void guard(int left) {
        // The left argument becomes cishu, the challenges remaining: 2 lets the challenge card be
        // shown, 0 sets up the purchase.
        Json own = ownFamily(kVice, 3);
        own.update({{"bossId", 2}, {"bossBlood", 0}, {"boxStatus", 0}});
        apply(Json::array(
                  {change("myFamily", own),
                   change("roleGuard",
                          {{"cishu", left}, {"buyCishu", 1}, {"gift", 0}, {"fightCityGift", 0}})}),
              Json::array({{{"name", "Open_Family"}}}));
        // Open_Family brings up my family first. The temple is reached from its button there and
        // takes over familyMineLayer, so temple() is valid only after this tap.
        tapIn(hub->familyMineLayer.get(), "Temple_Button");
        app.step();
    }
    // The war data of a server time; registered, the family is on city 2 with two of its own.
    void warArrives(long long serverTime, bool registered, Json holders, Json joiners) {
        // Sends a complete war state, so it can be called repeatedly in one test to move through
        // the week. The holders and joiners have three entries each, one per city. Unregistered
        // means city 0 with an empty actor list; registered means city 2 with roles 7 and 11.
        Json own = ownFamily(kVice);
        own["fightCityId"] = registered ? 2 : 0;
        own["fightCityActor"] = registered ? "7,11" : "";
        apply(
            Json::array({change("myFamily", own),
                         change("roleGuard",
                                {{"cishu", 0}, {"buyCishu", 0}, {"gift", 0}, {"fightCityGift", 0}}),
                         change("familyBattle", {{"serverTime", serverTime},
                                                 {"holders", std::move(holders)},
                                                 {"joiners", std::move(joiners)}})}),
            Json::array({{{"name", "Family_Battle_Init"}}}));
        app.step();
    }
    // One family in the war data, used both for a city's holder and for its joiners. The defaults,
    // id 0 and no name, stand for a city nobody holds.
    static Json holder(int id = 0, const std::string& name = "") {
        return {{"familyId", id}, {"name", name}};
    }
    // Searched for on each call, so no node is kept across a warArrives(). The family screen must
    // be open, since familyMineLayer is used unchecked.
    engine::Node* warTab() const { return hub->familyMineLayer->findDeep("FamilyWar_main"); }

    // As a member it is constructed before the constructor's body, so it exists when enter() and
    // build() run, and it lasts for the whole test.
    FixedZone zone;
};

TEST_F(FamilyShots, DirectoriesAndFounding) {
    Family_List_AllLayer* all = directory();
    ASSERT_TRUE(all);
    shot("165-family-directory");
    tapIn(all, "Create_Button");
    auto* founding = childOf<Family_Create_Layer>(all);
    ASSERT_TRUE(founding);
    // A name is typed so the picture shows a filled field.
    founding->findDeep<engine::ui::TextField>("Input_TextBox")->setString("明月山庄");
    shot("166-family-founding");
    // The popup goes first, so that it neither covers the switch nor shows in the next picture.
    founding->removeFromParent();
    // The switch shares its name with the rows' join buttons: the one of the layout itself.
    tapNode(all->getChildren().front()->getChildByName("Request_Button"));
    app.step();
    ASSERT_TRUE(hubChild<Family_List_RequestLayer>());
    shot("167-family-directory-with-room");
}

TEST_F(FamilyShots, MyFamilyForTheChairmanAndItsPopUps) {
    Family_Member_InfoLayer* screen = mine(kChairman);
    ASSERT_TRUE(screen);
    shot("168-family-mine-chairman");
    // popupShot() does not fit here, because the button is looked up inside its panel and not by
    // name under the whole screen.
    tapNode(screen->findDeep("LevelBtn_Panel")->findDeep("Level_Button_3"));
    ASSERT_TRUE(childOf<Family_Upgrade_Layer>(screen));
    shot("169-family-level-up");
    childOf<Family_Upgrade_Layer>(screen)->removeFromParent();
    popupShot<Family_AnnounceLayer>(screen, "Announce_Button", "170-family-announcement-editor");
    popupShot<Family_Declaration_Layer>(screen, "Declaration_Button",
                                        "171-family-declaration-editor");
    popupShot<Family_MessageBox_Layer>(screen, "Disband_Button", "172-family-dissolve-dialog");
    // For the chairman this button opens the applicant review; for a plain member the same button
    // opens the impeach dialog.
    tapIn(screen, "Apply_Button");
    auto* review = childOf<Family_Apply_ListLayer>(screen);
    ASSERT_TRUE(review);
    // Applicants are built from member rows. kMember is passed only to reach the time argument,
    // 7200 seconds being two hours, and the loop below drops the job again along with the
    // contribution.
    Json applicants = Json::array({member(21, "一刀九九九"), member(22, "冷月", kMember, 7200),
                                   member(23, "孤城", kMember, 3 * 86400)});
    for (auto& a : applicants) {
        a.erase("job");
        a.erase("contribute");
    }
    // The review is already open at this point and is filled by this arrival.
    applyersArrive(applicants);
    shot("173-family-applicants");
}

TEST_F(FamilyShots, MyFamilyForAMember) {
    Family_Member_InfoLayer* screen = mine(kMember, 5);
    ASSERT_TRUE(screen);
    shot("174-family-mine-member");
    // Both buttons have another meaning for a member than for the chairman: Apply_Button leads to
    // impeaching and Disband_Button to leaving. Each opens the same dialog type, which is why
    // popupShot() has to take the first away.
    popupShot<Family_MessageBox_Layer>(screen, "Apply_Button", "193-family-impeach-dialog");
    popupShot<Family_MessageBox_Layer>(screen, "Disband_Button", "194-family-leave-dialog");
}

TEST_F(FamilyShots, MembersWithTheAppointPopupAndTheExpelDialog) {
    mine(kChairman);
    tapIn(hub->familyMineLayer.get(), "Member_Button");
    auto* members = dynamic_cast<Family_Member_ListLayer*>(hub->familyMineLayer.get());
    ASSERT_TRUE(members);
    Json all = team();
    // team() has role 7 as vice chairman, but this test opened the family as its chairman. Roles 7
    // and 9 trade jobs so the list agrees and still has a single chairman.
    all[0] = member(7, "测试者", kChairman);
    all[1] = member(9, "族长甲", kVice);
    membersArrive(all);
    shot("175-family-members");
    auto rows = members->findDeep<engine::ui::ListView>("Member_ListView")->getItems();
    ASSERT_GE(rows.size(), 3u);
    tapIn(rows[3].get(), "Kickout_Button");
    auto* expel = childOf<Family_MessageBox_Layer>(members);
    ASSERT_TRUE(expel);
    shot("176-family-expel-dialog");
    // The dialog is dismissed by its own button and not confirmed, because the rows taken above
    // are still needed for the appoint tap.
    tapIn(expel, "Cancel_Button");
    app.step();
    tapIn(rows[2].get(), "Commission_Button");
    ASSERT_TRUE(childOf<Family_Operate_Layer>(members));
    shot("177-family-appoint");
}

TEST_F(FamilyShots, TempleGuardAndItsPopUps) {
    guard(2);
    ASSERT_TRUE(temple());
    shot("178-temple-guard");
    // Boss_two is the node of the boss that guard() sends as bossId 2, and the button is searched
    // for only inside it.
    tapIn(temple()->findDeep("Boss_two"), "Boss_Button");
    ASSERT_TRUE(childOf<Family_Guard_Tip>(temple()));
    shot("179-guard-challenge-card");
    childOf<Family_Guard_Tip>(temple())->removeFromParent();
    popupShot<Family_Guard_Box>(temple(), "Button_baoxiang", "180-guard-chest");
    // The screen is closed so that guard(0) opens the family anew with no challenges left.
    tapIn(hub->familyMineLayer.get(), "Close_Button");
    app.step();
    guard(0);
    tapIn(temple(), "Add_Button");
    ASSERT_TRUE(childOf<Family_MessageBox_Layer>(temple()));
    shot("181-guard-buy-challenge");
}

TEST_F(FamilyShots, TempleShopAndTheFamilyCard) {
    mine(kVice, 4);
    tapIn(hub->familyMineLayer.get(), "Temple_Button");
    app.step();
    // Tab 2 is the shop. Its offers have not arrived yet and follow in the next batch.
    tapTab(2);
    // The item string reads kind#id|count: "1#1020|5" is five of tool 1020, and "2#2770|1" is one
    // piece of equipment 2770. The price is in family contribution.
    auto offer = [](int id, const std::string& item, int price) {
        return Json{{"itemId", id}, {"contribute", price}, {"itemString", item}};
    };
    apply(Json::array({change("familyShop",
                              Json::array({offer(11, "1#1020|5", 50), offer(12, "1#1034|1", 200),
                                           offer(13, "2#2770|1", 800), offer(14, "4#1|288", 60),
                                           offer(15, "1#1024|5", 100), offer(16, "1#1016|1", 80),
                                           offer(17, "1#1018|1", 300)}))}),
          Json::array({{{"name", "Open_Family_Shop"}}}));
    shot("182-temple-shop");
    popupShot<Family_MessageBox_Layer>(temple(), "Shop_Cell_1", "191-temple-shop-exchange");
    // No tab is tapped for the card; the picture relies on this data and its event. The role has
    // its own card bought, and five buyers are listed for the next shot.
    apply(Json::array({change("familyCard", {{"cardLevel", 4},
                                             {"buyState", true},
                                             {"allGem", 40},
                                             {"myGem", 40},
                                             {"allGetState", false},
                                             {"myGetState", true},
                                             {"buyers", Json::array({"族长甲", "测试者", "月下独酌",
                                                                     "小道士", "青衫客"})}})}),
          Json::array({{{"name", "Open_Family_Card"}}}));
    shot("183-temple-family-card");
    tapIn(temple()->findDeep("Content_Panel"), "Show_BuyTips_Button");
    shot("184-temple-family-card-buyers");
}

TEST_F(FamilyShots, CityWarThroughItsWeek) {
    mine(kVice);
    tapIn(hub->familyMineLayer.get(), "Temple_Button");
    app.step();
    tapTab(3);
    // Three entries, one per city, even when nothing has happened yet.
    const Json noHolders = Json::array({holder(), holder(), holder()});
    const Json noJoiners = Json::array({Json::array(), Json::array(), Json::array()});
    // The four server times follow one war week in the fixed zone: Monday 28 December at 10:00
    // unregistered, Tuesday at 10:00 registered, Tuesday at 20:30 in battle, and Saturday 2
    // January at 10:00 with results. Changing a date changes its weekday and so the phase drawn.
    warArrives(FixedZone::at(2026, 12, 28, 10, 0), false, noHolders, noJoiners);
    shot("185-war-registration");
    // The tip opens over the temple, from a button of its war tab.
    tapIn(warTab(), "Button_apply2");
    ASSERT_TRUE(childOf<Family_War_Tip>(temple()));
    shot("186-war-registration-tip");
    childOf<Family_War_Tip>(temple())->removeFromParent();
    warArrives(FixedZone::at(2026, 12, 29, 10, 0), true, noHolders,
               Json::array({Json::array({holder(8, "青龙会"), holder(9, "逍遥谷")}),
                            Json::array({holder(5, "龙腾"), holder(3, "风云")}), Json::array()}));
    tapIn(warTab(), "Button_quick1");
    shot("187-war-joining");
    warArrives(FixedZone::at(2026, 12, 29, 20, 30), true, noHolders, noJoiners);
    shot("192-war-battle");
    // Cities 1 and 2 now have holders and city 3 stays empty, so the results show both cases.
    warArrives(FixedZone::at(2027, 1, 2, 10, 0), true,
               Json::array({holder(8, "青龙会"), holder(5, "龙腾"), holder()}), noJoiners);
    shot("188-war-results");

    auto fighter = [](int id, const char* name, int occupation, int hp, int mp) {
        return Json{{"id", id},
                    {"hp", hp},
                    {"mp", mp},
                    {"level", 40},
                    {"nichname", name},
                    {"sex", id % 2},
                    {"occupation", occupation}};
    };
    // Role A is the one who stays standing, with the HP and MP it has left and what it regains.
    auto duel = [](int a, int b, int hp, int mp, int addHp, int addMp) {
        return Json{{"roleA", a},    {"roleB", b},     {"roleAHp", hp},
                    {"roleAMp", mp}, {"addHp", addHp}, {"addMp", addMp}};
    };
    // The winner is given as a family id, so it must equal one of the two team ids: 5 out of 5 and
    // 8, for example.
    auto match = [](int a, const char* aName, int b, const char* bName, int win, Json teamA,
                    Json teamB, Json duels) {
        return Json{{"teamAFamilyId", a}, {"teamAFamilyName", aName},
                    {"teamBFamilyId", b}, {"teamBFamilyName", bName},
                    {"winTeamId", win},   {"teamA", teamA},
                    {"teamB", teamB},     {"duels", duels}};
    };
    const Json teamA =
        Json::array({fighter(11, "测试者", 1, 5200, 300), fighter(12, "月下独酌", 2, 3100, 900),
                     fighter(13, "小道士", 3, 3900, 600)});
    const Json teamB =
        Json::array({fighter(21, "霸刀", 1, 4800, 280), fighter(22, "冷月", 2, 2900, 950)});
    // The numbers follow on from each other. Fighter 11 starts with 5200 HP, ends the first duel
    // on 3600, regains 400 to reach 4000, and ends the third on 2100. Fighter 22 goes from 2900 to
    // 1500 in between. Editing one duel means checking the later ones.
    const Json duels =
        Json::array({duel(11, 21, 3600, 260, 400, 20), duel(22, 12, 1500, 700, 300, 50),
                     duel(11, 22, 2100, 200, 400, 20)});
    // The first match is won by side A and the second by side B, so the list shows both outcomes.
    // The teams and duels are shared between the matches.
    const Json city1 = Json::array({match(5, "龙腾", 8, "青龙会", 5, teamA, teamB, duels),
                                    match(3, "风云", 9, "逍遥谷", 9, teamA, teamB, duels)});
    const Json city2 = Json::array({match(5, "龙腾", 2, "天涯海角", 5, teamA, teamB, duels)});
    tapIn(warTab(), "Button_zhankuang");
    apply(Json::array({change("familyBattleMatches", Json::array({city1, city2, Json::array()}))}),
          Json::array({{{"name", "Family_Battle_Get_Date"}}}));
    // Looked up only after both the tap and the data, when the progress list is expected under the
    // temple.
    auto* progress = childOf<family_War_Progress>(temple());
    ASSERT_TRUE(progress);
    shot("189-war-progress");
    auto items = progress->findDeep<engine::ui::ListView>("ListView_list")->getItems();
    ASSERT_GE(items.size(), 2u);
    tapIn(items[1].get(), "Button_apply1");
    ASSERT_TRUE(childOf<family_War_Battle>(progress));
    // Catches the replay 3.6 seconds in, while its duels are playing; another delay would picture
    // another moment.
    app.advance(3.6);
    shot("190-war-replay");
}

}  // namespace
}  // namespace mora::test
