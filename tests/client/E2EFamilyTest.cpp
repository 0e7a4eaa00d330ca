// Two players and a family on one local service over loopback. Both are this client in
// turn, each in its own hub at level 17: the first founds a family from the directory, the
// second finds it at the top of the directory and applies; then the first runs the family
// from its own screens and the second takes it over. Two families fight a week's city war.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "server/Service.h"
#include "server/game/family/FamilyStore.h"
#include "server/storage/Database.h"
#include "src/game/MainScene.h"
#include "src/game/family/Family_Apply_ListLayer.h"
#include "src/game/family/Family_List_AllLayer.h"
#include "src/game/family/Family_Member_InfoLayer.h"
#include "src/game/family/Family_Member_ListLayer.h"
#include "src/game/family/Family_Member_TempleLayer.h"
#include "src/game/family/Family_War_Tip.h"
#include "src/game/family/family_War_Battle.h"
#include "src/game/family/family_War_Progress.h"
#include "src/tips/RichTipsLayer.h"
#include "tests/client/FixedZone.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/WirePlayer.h"

namespace {

using nlohmann::json;

constexpr double kWallLimit = 30;
// Both accounts start with this sum, so founding must leave 1000 - 300 = 700 on the hub's gem
// label.
constexpr int kGems = 1000;
constexpr int kFoundGems = 300;  // res/config/family_rules.json

// Drives one client through real taps and waits on the service's answers. Helpers that use ASSERT
// return void, so callers wrap them in ASSERT_NO_FATAL_FAILURE to stop with them; helpers that
// return a screen use EXPECT and may hand back null, so callers must assert the pointer before
// using it.
class E2EFamily : public entry_test::LocalServiceFixture {
protected:
    // The names given to heard, times and tapAndWait in the tests below come from this list; a
    // test that waits on another answer needs its name added here.
    E2EFamily()
        : LocalServiceFixture(
              13,
              {"Have_Not_Join_Family", "Get_All_FamilyInfo", "Create_Family", "Open_Family",
               "Join_Family", "Operate_Family", "Get_Family_ApplyerList", "Get_Family_MemberList",
               "Open_Family_Shop", "Buy_Family_Shop_Item", "Refresh_Family_Shop",
               "Open_Family_Card", "Get_Family_Gem", "Family_Battle_Init", "Family_Battle_Apply",
               "Family_Battle_Join", "Family_Battle_Get_Pay", "Family_Battle_Get_Date"},
              kWallLimit) {}

    // Raises the roles to the family's level with gems to found one.
    void seedRoles(const std::vector<int64_t>& roleIds) {
        // The level is kept twice, in the row and in its JSON record, and both copies are set so
        // that they agree. The gems are set in the record alone.
        rewriteRoles(roleIds, [](mserver::RoleRow& row, json& record, json&) {
            record["level"] = 17;
            record["gem"] = kGems;
            row.level = 17;
        });
    }

    // A male warrior and a female mage made over the wire: their role ids, 0 for a failure.
    std::pair<int64_t, int64_t> newTwo(const std::string& accountA, const std::string& nameA,
                                       const std::string& accountB, const std::string& nameB) {
        entry_test::WirePlayer makerA, makerB;
        const uint16_t login = service->loginPort(), game = service->gamePorts().front();
        const int64_t a = makerA.newCharacter(login, game, accountA, nameA, "01", "M");
        const int64_t b = makerB.newCharacter(login, game, accountB, nameB, "02", "F");
        // A negative id from a failed creation becomes 0, so callers need one test, greater than
        // 0, for success.
        return {std::max<int64_t>(a, 0), std::max<int64_t>(b, 0)};
    }
    // The two, both raised to the family's level.
    void makeTwo(const std::string& accountA, const std::string& nameA, const std::string& accountB,
                 const std::string& nameB) {
        const auto ids = newTwo(accountA, nameA, accountB, nameB);
        ASSERT_GT(ids.first, 0);
        ASSERT_GT(ids.second, 0);
        ASSERT_NO_FATAL_FAILURE(seedRoles({ids.first, ids.second}));
    }

    // The family button's road to the directory, drawn from the service's list.
    mora::Family_List_AllLayer* openDirectory() {
        // The count is taken before the tap. The wait then needs a new answer, and one left from
        // an earlier visit cannot satisfy it.
        const size_t lists = times("Get_All_FamilyInfo");
        EXPECT_TRUE(app.tap("Guild_Button"));
        EXPECT_TRUE(waitFor([&] { return times("Get_All_FamilyInfo") > lists; })) << errors.size();
        // The cast gives null when the hub shows no directory, for instance because the player
        // already has a family and the same button led elsewhere.
        return dynamic_cast<mora::Family_List_AllLayer*>(hub()->familyListLayer.get());
    }
    // Founds the family from the directory's founding popup.
    void found(const std::string& name) {
        mora::Family_List_AllLayer* directory = openDirectory();
        ASSERT_TRUE(directory);
        // Founding through this helper requires a service without families; a second call in the
        // same test would fail here.
        EXPECT_TRUE(directory->familyListView()->getItems().empty());
        tapNode(directory->findDeep("Create_Button"));
        auto* field = directory->findDeep<engine::ui::TextField>("Input_TextBox");
        ASSERT_TRUE(field);
        tapNode(field);
        field->insertText(name);
        tapNode(directory->findDeep("Enter_Button"));
        // Asking whether the answer came at all is enough, because a test founds at most one
        // family through this popup.
        ASSERT_TRUE(waitFor([&] { return heard("Create_Family"); })) << errors.size();
    }
    // The family button's road to my family, drawn from the service's record.
    mora::Family_Member_InfoLayer* openMine() {
        // The same hub button as for the directory; a player with a family gets Open_Family as the
        // answer and the screen lands in familyMineLayer instead of familyListLayer.
        const size_t opened = times("Open_Family");
        EXPECT_TRUE(app.tap("Guild_Button"));
        EXPECT_TRUE(waitFor([&] { return times("Open_Family") > opened; })) << errors.size();
        return dynamic_cast<mora::Family_Member_InfoLayer*>(hub()->familyMineLayer.get());
    }
    // Taps the button and waits for the answer's event.
    void tapAndWait(engine::Node* root, const std::string& button, const std::string& event) {
        ASSERT_TRUE(root);
        // Taken before the tap, so that an answer arriving quickly is still counted as new.
        // Screens that ask for a second event after this one need their own count, taken by the
        // caller before calling here.
        const size_t before = times(event);
        tapNode(root->findDeep(button));
        ASSERT_TRUE(waitFor([&] { return times(event) > before; })) << event << errors.size();
    }
    // Finds a row by the exact text of its Name_Label and gives null when none matches. The list
    // view itself must exist. The pointer is borrowed from the list, so it must not be used once
    // the list is redrawn.
    static engine::Node* rowOf(engine::Node* screen, const std::string& view,
                               const std::string& name) {
        for (const auto& item : screen->findDeep<engine::ui::ListView>(view)->getItems())
            if (textIn(item.get(), "Name_Label") == name) return item.get();
        return nullptr;
    }
    // The list view must exist, since the lookup is used without a check; an empty list gives 0.
    static size_t rowCount(engine::Node* screen, const std::string& view) {
        return screen->findDeep<engine::ui::ListView>(view)->getItems().size();
    }
    // A missing sprite gives an empty name, so the comparison in the test fails with a readable
    // message instead of a crash.
    static std::string frameIn(engine::Node* root, const std::string& name) {
        auto* s = root->findDeep<engine::Sprite>(name);
        return s ? s->getDisplayFrameName() : "";
    }
    // The chairman confirms a change of the member's post from the member list's popup.
    void changePost(const std::string& name, const std::string& caption) {
        // Works only when the chairman is the current player and the family has two members. The
        // caption tells which way the post will change: the vice chairman frame for an
        // appointment, the recall frame for taking it back.
        mora::Family_Member_InfoLayer* mine = openMine();
        ASSERT_NO_FATAL_FAILURE(tapAndWait(mine, "Member_Button", "Get_Family_MemberList"));
        // The member list takes the place of the info screen in the same hub slot, so the slot is
        // read again and cast to the new type; mine is not used past this point.
        auto* members = dynamic_cast<mora::Family_Member_ListLayer*>(hub()->familyMineLayer.get());
        ASSERT_TRUE(members);
        ASSERT_EQ(rowCount(members, "Member_ListView"), 2u);
        engine::Node* row = rowOf(members, "Member_ListView", name);
        ASSERT_TRUE(row);
        tapNode(row->findDeep("Commission_Button"));
        engine::Node* popup = members->findDeep("Change_Other_Button");
        ASSERT_TRUE(popup);
        EXPECT_EQ(frameIn(popup, "Change_Other_title"), caption);
        // This tap only picks the change in the popup. The request goes out with Enter_Button
        // below.
        tapNode(popup);
        ASSERT_NO_FATAL_FAILURE(tapAndWait(members, "Enter_Button", "Operate_Family"));
        EXPECT_TRUE(toastShown("操作成功"));
        tapNode(members->findDeep("Close_Button"));
    }
    // Presses and releases at the node's centre, so the tap goes through the app's input handling
    // and not straight to a handler. A null node fails here, which lets callers pass a findDeep
    // result directly.
    void tapNode(engine::Node* node) {
        ASSERT_TRUE(node);
        app.pressAt(engine::test::TestApp::centreOf(node));
        app.release();
    }
    // Reads what the hub shows, not the stored role, so a comparison also proves that the label
    // was redrawn. No label gives an empty string.
    std::string gems() const {
        auto* label = app.find<engine::ui::Text>("Gem_Label");
        return label ? label->getString() : "";
    }
    // Gives an empty string for a missing label, as frameIn does for a sprite.
    static std::string textIn(engine::Node* row, const std::string& name) {
        auto* t = row->findDeep<engine::ui::Text>(name);
        return t ? t->getString() : "";
    }
    // The row must hold a Request_Button. Its background tells the state: green before applying,
    // red once an application is pending.
    static std::string buttonFrame(engine::Node* row) {
        return row->findDeep<engine::ui::Button>("Request_Button")->getNormalTextureName();
    }
    static std::string titleFrame(engine::Node* row) {
        return row->findDeep<engine::Sprite>("Request_Btn_Title")->getDisplayFrameName();
    }
};

// Checks both sides of an application: the founder pays and leaves the directory, then the other
// player sees the family, applies, and sees the pending state after the list is fetched again.
TEST_F(E2EFamily, AFamilyFoundedByOneIsFoundAndAppliedToByTheOther) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(makeTwo("familya", "家族甲", "familyb", "家族乙"));

    // The first founds a family from an empty directory.
    ASSERT_NO_FATAL_FAILURE(playAs("familya"));
    // Confirms that the seeded gems reached the client before anything is spent; without it a
    // wrong total after founding would be hard to place.
    EXPECT_EQ(gems(), std::to_string(kGems));
    ASSERT_NO_FATAL_FAILURE(found("龙腾四海"));
    EXPECT_TRUE(toastShown("创建成功"));
    ASSERT_TRUE(waitFor([&] { return heard("Open_Family"); })) << errors.size();
    EXPECT_EQ(gems(), std::to_string(kGems - kFoundGems));
    // Founding closes the directory, because the player now belongs to a family.
    EXPECT_FALSE(hub()->familyListLayer);
    EXPECT_TRUE(errors.empty());

    // The second finds it first in the directory, with its one member, and applies.
    ASSERT_NO_FATAL_FAILURE(playAs("familyb"));
    mora::Family_List_AllLayer* directory = openDirectory();
    ASSERT_TRUE(directory);
    // A reference into the directory's own list, valid while this directory is open; after leaving
    // it, the row is looked up afresh.
    const auto& items = directory->familyListView()->getItems();
    ASSERT_EQ(items.size(), 1u);
    engine::Node* row = items[0].get();
    EXPECT_EQ(row->findDeep<engine::Sprite>("Ranking_Sprite")->getDisplayFrameName(),
              "main_ranking_No1.png");
    EXPECT_EQ(textIn(row, "FamilyName_Label"), "龙腾四海");
    EXPECT_EQ(textIn(row, "ChairmanName_Label"), "家族甲");
    // The founder counts as a member, so a new family starts at 1 of 20 places.
    EXPECT_EQ(textIn(row, "Count_Label"), "1/20");
    EXPECT_EQ(buttonFrame(row), "package_green_normal.png");
    tapNode(row->findDeep("Request_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("Join_Family"); })) << errors.size();
    EXPECT_TRUE(toastShown("申请成功"));

    // Back on the hub and in again: the service's list says it applied.
    tapNode(directory->getChildren().front()->getChildByName("Back_Button"));
    // One frame lets the hub act on the tap and drop the directory before the slot is checked.
    app.step();
    EXPECT_FALSE(hub()->familyListLayer);
    directory = openDirectory();
    ASSERT_TRUE(directory);
    // Applying does not admit: the family is still listed, and the row now offers to cancel.
    ASSERT_EQ(directory->familyListView()->getItems().size(), 1u);
    row = directory->familyListView()->getItems()[0].get();
    EXPECT_EQ(buttonFrame(row), "package_red_normal.png");
    EXPECT_EQ(titleFrame(row), "family_btntitle_cancel.png");
    // The text after a gtest check is evaluated only when the check fails, so front is not called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The two accounts take turns in one client, so screens are opened again after each playAs and old
// pointers are dropped. The title on Apply_Button tracks the viewer's post throughout: apply for
// those who may review applications, impeach for an ordinary member.
TEST_F(E2EFamily, TheChairmanRunsTheFamilyAndAMemberImpeachesHimAfterAWeekAway) {
    ASSERT_TRUE(started);
    ASSERT_NO_FATAL_FAILURE(makeTwo("chiefa", "族长甲", "memberb", "族员乙"));
    ASSERT_NO_FATAL_FAILURE(playAs("chiefa"));
    ASSERT_NO_FATAL_FAILURE(found("龙腾四海"));
    ASSERT_NO_FATAL_FAILURE(playAs("memberb"));
    mora::Family_List_AllLayer* directory = openDirectory();
    ASSERT_TRUE(directory);
    // The directory holds one family, so the first Request_Button found below it is the right one.
    ASSERT_NO_FATAL_FAILURE(tapAndWait(directory, "Request_Button", "Join_Family"));

    // The chairman reviews the application from my family and accepts it.
    ASSERT_NO_FATAL_FAILURE(playAs("chiefa"));
    mora::Family_Member_InfoLayer* mine = openMine();
    ASSERT_TRUE(mine);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(mine, "Apply_Button", "Get_Family_ApplyerList"));
    // The review opens as a child of my family's screen and not in a hub slot, so it is searched
    // for by type among the children.
    engine::Node* review = nullptr;
    for (const auto& child : mine->getChildren())
        if (dynamic_cast<mora::Family_Apply_ListLayer*>(child.get())) review = child.get();
    ASSERT_TRUE(review);
    ASSERT_EQ(rowCount(review, "Apply_ListView"), 1u);
    engine::Node* applicant = rowOf(review, "Apply_ListView", "族员乙");
    ASSERT_TRUE(applicant);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(applicant, "Agree_Button", "Operate_Family"));
    EXPECT_TRUE(toastShown("操作成功"));
    // Opening the review brought the first list and accepting brings a second. The row count is
    // meaningful only after that one; the accepted row's pointer is not used again.
    ASSERT_TRUE(waitFor([&] { return times("Get_Family_ApplyerList") >= 2; }));
    EXPECT_EQ(rowCount(review, "Apply_ListView"), 0u);

    // The new member's family button opens my family, with two members.
    ASSERT_NO_FATAL_FAILURE(playAs("memberb"));
    mine = openMine();
    ASSERT_TRUE(mine);
    // The founder and the accepted applicant make 2 of 20.
    EXPECT_EQ(textIn(mine, "Number_Label"), "2/20");
    EXPECT_EQ(frameIn(mine, "Apply_Button_Title"), "family_btntitle_impeach.png");

    // Appointed vice chairman, the member sees the review; recalled, the impeachment again.
    ASSERT_NO_FATAL_FAILURE(playAs("chiefa"));
    ASSERT_NO_FATAL_FAILURE(changePost("族员乙", "family_btntitle_vice_chairman.png"));
    ASSERT_NO_FATAL_FAILURE(playAs("memberb"));
    mine = openMine();
    ASSERT_TRUE(mine);
    EXPECT_EQ(frameIn(mine, "Apply_Button_Title"), "family_btntitle_apply.png");
    ASSERT_NO_FATAL_FAILURE(playAs("chiefa"));
    ASSERT_NO_FATAL_FAILURE(changePost("族员乙", "family_btntitle_recall.png"));

    // Eight days after the chairman left, the member impeaches him and leads the family.
    ASSERT_NO_FATAL_FAILURE(playAs("memberb"));
    // Moves the clock by 8 x 86400 = 691200 seconds, one day past a full week, while the chairman
    // stays away.
    setEpoch(app.epoch() + 8 * 86400);
    mine = openMine();
    ASSERT_TRUE(mine);
    EXPECT_EQ(frameIn(mine, "Apply_Button_Title"), "family_btntitle_impeach.png");
    tapNode(mine->findDeep("Apply_Button"));
    // Counted after the popup opens but before it is confirmed, because the screen asks for the
    // family again after the impeachment and that answer must count as new.
    const size_t opened = times("Open_Family");
    ASSERT_NO_FATAL_FAILURE(tapAndWait(mine, "Enter_Button", "Operate_Family"));
    EXPECT_TRUE(toastShown("弹劾成功"));
    ASSERT_TRUE(waitFor([&] { return times("Open_Family") > opened; }));
    // The screen that was already open is redrawn in place: the former member now has the
    // chairman's button, and the name below changes with it.
    EXPECT_EQ(frameIn(mine, "Apply_Button_Title"), "family_btntitle_apply.png");
    EXPECT_EQ(textIn(mine, "Chairman_Label"), "族员乙");

    ASSERT_NO_FATAL_FAILURE(playAs("chiefa"));
    mine = openMine();
    ASSERT_TRUE(mine);
    // The old chairman is now an ordinary member: he may impeach and leave, where a chairman would
    // review and disband.
    EXPECT_EQ(frameIn(mine, "Apply_Button_Title"), "family_btntitle_impeach.png");
    EXPECT_EQ(frameIn(mine, "Disband_Button_Title"), "family_btntitle_exit.png");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Follows one gem balance through the temple: 100 at the start, 80 after the refresh, 110 after
// the card's share. Contribution is spent by the exchange alone.
TEST_F(E2EFamily, TheTempleSellsForContributionRefreshesForGemsAndShowsTheCardOfABuyer) {
    ASSERT_TRUE(started);
    // The roles are not raised by makeTwo, since the rewrite below sets their level and gems
    // together with the family.
    const auto ids = newTwo("templea", "神殿甲", "templeb", "神殿乙");
    const int64_t a = ids.first, b = ids.second;
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // A family of level 3 that the first leads, with 500 contribution and 100 gems.
    ASSERT_NO_FATAL_FAILURE(rewriteStore([&](mserver::Storage& storage) {
        mserver::FamilyStore families(storage.database());
        auto id = families.found(1, "龙腾四海", a, 0);
        ASSERT_TRUE(id);
        // Puts the second role straight into the family, without an application, so that the first
        // can see him among the card's buyers.
        families.admit(*id, b, 0);
        // The level decides what is checked later: three open shop slots, and a card of level 3.
        families.setLevel(*id, 3, 0);
        families.setContribution(a, 500);
        for (int64_t roleId : {a, b}) {
            auto row = storage.findRoleById(roleId);
            json record = json::parse(row->record);
            record["level"] = 20;
            record["gem"] = 100;
            // The role's record carries the family's name as well, so it must match the name given
            // to the family store above.
            record["extend"]["family_name"] = "龙腾四海";
            row->level = 20;
            row->record = record.dump();
            storage.saveRole(*row);
        }
    }));

    ASSERT_NO_FATAL_FAILURE(playAs("templea"));
    mora::Family_Member_InfoLayer* mine = openMine();
    ASSERT_TRUE(mine);
    tapNode(mine->findDeep("Temple_Button"));
    auto* temple = dynamic_cast<mora::Family_Member_TempleLayer*>(hub()->familyMineLayer.get());
    ASSERT_TRUE(temple);
    engine::Node* tabs = temple->findDeep("Button_ListView");
    ASSERT_NO_FATAL_FAILURE(tapAndWait(tabs, "Temple_Tab_2", "Open_Family_Shop"));
    // Looks the cell up at each call, so a cell redrawn after an exchange or a refresh is read
    // fresh and no old pointer is kept.
    auto cell = [&](int slot) { return temple->findDeep("Shop_Cell_" + std::to_string(slot)); };
    for (int slot = 1; slot <= 7; ++slot) {
        ASSERT_TRUE(cell(slot)) << slot;
        // At family level 3, slots 1 to 3 are open and slots 4 to 7 show the lock.
        EXPECT_EQ(cell(slot)->findDeep("Lock_Sprite")->isVisible(), slot > 3) << slot;
    }
    EXPECT_EQ(textIn(temple, "Contribute_Label"), "500");

    // One exchange: the contribution goes down by the price.
    const int price = std::stoi(textIn(cell(1), "Cost_Label"));
    // Kept to compare with the same slot after the refresh, which must show another item.
    const std::string before = frameIn(cell(1), "Tools_Sprite");
    tapNode(cell(1));
    ASSERT_NO_FATAL_FAILURE(tapAndWait(temple, "Enter_Button", "Buy_Family_Shop_Item"));
    EXPECT_TRUE(toastShown("兑换成功"));
    EXPECT_EQ(textIn(temple, "Contribute_Label"), std::to_string(500 - price));

    // A refresh for 20 gems draws other offers.
    tapNode(temple->findDeep("Refresh_Button"));
    // The refresh is answered first and the new offers follow in a separate Open_Family_Shop, so
    // that one is counted from before the confirmation.
    const size_t shops = times("Open_Family_Shop");
    ASSERT_NO_FATAL_FAILURE(tapAndWait(temple, "Enter_Button", "Refresh_Family_Shop"));
    ASSERT_TRUE(waitFor([&] { return times("Open_Family_Shop") > shops; })) << errors.size();
    EXPECT_EQ(gems(), "80");
    EXPECT_NE(frameIn(cell(1), "Tools_Sprite"), before);
    // The refresh costs gems, not contribution: the balance left by the exchange stays as it was.
    EXPECT_EQ(textIn(temple, "Contribute_Label"), std::to_string(500 - price));

    // The second buys the card; its data comes to the open temple with him among the buyers.
    const size_t cards = times("Open_Family_Card");
    // The purchase is made directly on the service for the second role, while the first stays the
    // player on screen; 0 means it was delivered.
    ASSERT_EQ(service->deliverFamilyCard(b, 3), 0);
    ASSERT_TRUE(waitFor([&] { return times("Open_Family_Card") > cards; })) << errors.size();
    EXPECT_EQ(textIn(temple, "Name_Label"), "三级同福卡");
    EXPECT_EQ(textIn(temple, "Number_All_Label"), "可领取:30");
    engine::Node* buyers = temple->findDeep("Tips_ScrollView");
    ASSERT_TRUE(buyers);
    tapNode(temple->findDeep("Show_BuyTips_Button"));
    // The container may hold nodes other than text, so each child is cast and the buyer's line is
    // looked for among those that are text.
    bool listed = false;
    for (const auto& line :
         dynamic_cast<engine::ui::ScrollView*>(buyers)->getInnerContainer()->getChildren())
        if (auto* text = dynamic_cast<engine::ui::Text*>(line.get()))
            listed = listed || text->getString() == "神殿乙 (已购买)";
    EXPECT_TRUE(listed);

    // The family's share, claimed: the gems and the claimed mark.
    const size_t redrawn = times("Open_Family_Card");
    ASSERT_NO_FATAL_FAILURE(tapAndWait(temple, "Get_All_Button", "Get_Family_Gem"));
    EXPECT_TRUE(toastShown("领取成功"));
    // The claim's own answer comes before the card is drawn again, so the button and the mark are
    // checked only after this second event.
    ASSERT_TRUE(waitFor([&] { return times("Open_Family_Card") > redrawn; })) << errors.size();
    EXPECT_TRUE(temple->findDeep("Get_All_Unoperate_Sprite")->isVisible());
    EXPECT_FALSE(temple->findDeep("Get_All_Button")->isVisible());
    // The 80 gems left by the refresh plus the card's 30.
    EXPECT_EQ(gems(), "110");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// The clock drives the war: registration on Monday, members joining on Tuesday, the fight at 20:00
// and its end at 21:00. Either family may win, so the later checks are written in terms of winner
// and loser, worked out from the holder's name.
TEST_F(E2EFamily, TwoFamiliesFightForACityAndTheHolderTakesItsSalaryAndReplaysTheMatch) {
    ASSERT_TRUE(started);
    // The device in the service's zone, so both see the same stages.
    mora::test::FixedZone zone;
    const auto ids = newTwo("wara", "城主甲", "warb", "城主乙");
    const int64_t a = ids.first, b = ids.second;
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    // Ties each account to its family, so the holder's name can be checked from the winning
    // account.
    const std::map<std::string, std::string> familyOf = {{"wara", "青龙"}, {"warb", "白虎"}};
    ASSERT_NO_FATAL_FAILURE(rewriteStore([&](mserver::Storage& storage) {
        mserver::FamilyStore families(storage.database());
        for (auto [roleId, name] : {std::pair{a, "青龙"}, std::pair{b, "白虎"}}) {
            // Each role founds its own family, so both are chairmen and each family has a single
            // fighter.
            ASSERT_TRUE(families.found(1, name, roleId, 0));
            auto row = storage.findRoleById(roleId);
            json record = json::parse(row->record);
            record["level"] = 20;
            record["gem"] = 100;
            record["extend"]["family_name"] = name;
            row->level = 20;
            row->record = record.dump();
            storage.saveRole(*row);
        }
    }));

    // Shared by the lambdas below and set by openWar. They read it at each call, so openWar must
    // run first, and again after each change of player.
    mora::Family_Member_TempleLayer* temple = nullptr;
    auto tab = [&] { return temple->findDeep("FamilyWar_main"); };
    auto warText = [&](const std::string& name) { return textIn(tab(), name); };
    // A missing node and a hidden one both count as not shown, so a false result does not tell
    // them apart.
    auto shown = [&](const std::string& name) {
        engine::Node* n = tab()->findDeep(name);
        return n && n->isVisible();
    };
    // The temple's war tab, drawn from the service's answer.
    auto openWar = [&](const std::string& account) {
        ASSERT_NO_FATAL_FAILURE(playAs(account));
        mora::Family_Member_InfoLayer* mine = openMine();
        ASSERT_TRUE(mine);
        tapNode(mine->findDeep("Temple_Button"));
        temple = dynamic_cast<mora::Family_Member_TempleLayer*>(hub()->familyMineLayer.get());
        ASSERT_TRUE(temple);
        ASSERT_NO_FATAL_FAILURE(
            tapAndWait(temple->findDeep("Button_ListView"), "Temple_Tab_3", "Family_Battle_Init"));
        ASSERT_TRUE(tab());
    };
    // The second argument only carries the type to look for; callers pass a null pointer of that
    // type and its value is not read. Only direct children are searched, and null means none was
    // found.
    auto childOf = [](engine::Node* parent, auto* kind) -> decltype(kind) {
        for (const auto& child : parent->getChildren())
            if (auto* found = dynamic_cast<decltype(kind)>(child.get())) return found;
        return nullptr;
    };

    // Monday: each chairman registers for city 1 through the tip.
    setEpoch(static_cast<double>(mora::test::FixedZone::at(2027, 1, 4, 10, 0)));
    for (const std::string account : {"wara", "warb"}) {
        ASSERT_NO_FATAL_FAILURE(openWar(account));
        // Confirms the stage before tapping: a clock set to the wrong day would fail here and not
        // at a missing button.
        EXPECT_EQ(warText("stage_label"), "家族报名中");
        tapNode(tab()->findDeep("Button_apply1"));
        auto* tip = childOf(temple, static_cast<mora::Family_War_Tip*>(nullptr));
        ASSERT_TRUE(tip) << account;
        ASSERT_NO_FATAL_FAILURE(tapAndWait(tip, "Enter_Button", "Family_Battle_Apply"));
        EXPECT_TRUE(toastShown("报名成功"));
        EXPECT_TRUE(shown("Image_over1"));
    }
    // Tuesday: both join their family's war.
    setEpoch(static_cast<double>(mora::test::FixedZone::at(2027, 1, 5, 10, 0)));
    for (const std::string account : {"wara", "warb"}) {
        ASSERT_NO_FATAL_FAILURE(openWar(account));
        EXPECT_EQ(warText("stage_label"), "成员参战报名中");
        ASSERT_NO_FATAL_FAILURE(tapAndWait(tab(), "Button_join1", "Family_Battle_Join"));
        EXPECT_TRUE(toastShown("加入成功"));
        // Having joined, the player is not offered the button again.
        EXPECT_FALSE(shown("Button_join1"));
    }

    // 20:00: the service fights the war at the first request; at 21:00 the tab's countdown
    // asks again and draws the holder.
    setEpoch(static_cast<double>(mora::test::FixedZone::at(2027, 1, 5, 20, 0, 5)));
    ASSERT_NO_FATAL_FAILURE(openWar("wara"));
    EXPECT_EQ(warText("stage_label"), "城战争夺中");
    // At 20:00:05 there are 59 minutes and 55 seconds left. Only hours and minutes are compared,
    // because the seconds run on while the screen opens.
    EXPECT_EQ(warText("time_label").substr(0, 6), "00:59:");
    // Taken before the clock jumps, since no tap follows: the next answer can only come from the
    // tab's own request.
    const size_t drawn = times("Family_Battle_Init");
    setEpoch(static_cast<double>(mora::test::FixedZone::at(2027, 1, 5, 21, 0, 0)));
    ASSERT_TRUE(waitFor([&] { return times("Family_Battle_Init") > drawn; })) << errors.size();
    EXPECT_EQ(warText("stage_label"), "城战已结束");
    // The winner is read from the client's store, where the answer just received was put, and must
    // be one of the two families.
    const std::string holder =
        mora::GlobalData::getInstance()->getFamilyBattleItemInfo()->getOneName();
    ASSERT_TRUE(holder == "青龙" || holder == "白虎") << holder;
    EXPECT_EQ(warText("Text_zhanling1"), "占领: " + holder);
    const std::string winner = holder == "青龙" ? "wara" : "warb";
    const std::string loser = winner == "wara" ? "warb" : "wara";

    // The loser's family holds nothing: no salary button, no mark.
    ASSERT_NO_FATAL_FAILURE(openWar(loser));
    EXPECT_FALSE(shown("get_Button1"));
    // With neither button nor mark, the city's salary is not offered here, as opposed to already
    // taken.
    EXPECT_FALSE(shown("Get_All_1"));

    // The holder's chairman takes the salary, credited on the hub with its toasts.
    ASSERT_NO_FATAL_FAILURE(openWar(winner));
    EXPECT_EQ(warText("Text_zhanling1"), "占领: " + familyOf.at(winner));
    ASSERT_TRUE(shown("get_Button1"));
    ASSERT_NO_FATAL_FAILURE(tapAndWait(tab(), "get_Button1", "Family_Battle_Get_Pay"));
    // The role was seeded with 100 gems, and 100 + 200 = 300.
    EXPECT_EQ(gems(), "300");  // res/config/family_city.json: 200 gems for city 1
    EXPECT_TRUE(toastShown("*200"));
    EXPECT_TRUE(toastShown("*100000"));
    EXPECT_FALSE(shown("get_Button1"));
    // The mark takes the button's place, so the salary cannot be asked for twice from this tab.
    EXPECT_TRUE(shown("Get_All_1"));

    // The progress lists the one match of city 1; its replay plays the stored duel.
    ASSERT_NO_FATAL_FAILURE(tapAndWait(tab(), "Button_zhankuang", "Family_Battle_Get_Date"));
    auto* progress = childOf(temple, static_cast<mora::family_War_Progress*>(nullptr));
    ASSERT_TRUE(progress);
    auto rows = progress->findDeep<engine::ui::ListView>("ListView_list")->getItems();
    // The first row is not the match under test: index 1 holds city 1, and the checks below read
    // that row.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(textIn(rows[1].get(), "Text_name1"), "青龙");
    EXPECT_EQ(textIn(rows[1].get(), "Text_name2"), "白虎");
    // Exactly one of the two win marks may show, on the side of the family that holds the city.
    EXPECT_EQ(rows[1]->findDeep("Image_win1")->isVisible(), holder == "青龙");
    EXPECT_EQ(rows[1]->findDeep("Image_win2")->isVisible(), holder == "白虎");
    mora::GlobalData* store = mora::GlobalData::getInstance();
    ASSERT_EQ(store->getFamilyBattleOneSize(), 1);
    mora::FamilyBattleMatch* match = store->getFamilyBattleOne(0);
    ASSERT_EQ(match->getTeamCCount(), 1);
    mora::FamilyBattleDuel* duel = match->getTeamC(0);
    // The duel names the winner as role A, while the match keeps 青龙 as team A and 白虎 as team B
    // whoever wins. The two orders differ when 白虎 wins, so health is picked by winner and not by
    // letter.
    EXPECT_EQ(duel->getRoleA(), winner == "wara" ? a : b);
    EXPECT_EQ(duel->getRoleB(), winner == "wara" ? b : a);
    const int startHp = (winner == "wara" ? match->getTeamA(0) : match->getTeamB(0))->getHp();
    const int loserHp = (winner == "wara" ? match->getTeamB(0) : match->getTeamA(0))->getHp();
    tapNode(rows[1]->findDeep("Button_apply1"));
    // The replay opens on top of the progress list, so it is searched for among that screen's
    // children and not the temple's.
    auto* replay = childOf(progress, static_cast<mora::family_War_Battle*>(nullptr));
    ASSERT_TRUE(replay);
    auto fighterLabel = [&](int64_t id) {
        return textIn(replay->findDeep("War_Fighter_" + std::to_string(id)), "Hp_Label");
    };
    EXPECT_EQ(fighterLabel(duel->getRoleA()),
              std::to_string(startHp) + "/" + std::to_string(startHp));
    // Runs the fake clock far enough for the single duel to be decided: the winner's label drops
    // from full to the health stored in the duel, and the loser's reaches 0.
    app.advance(3.7);
    EXPECT_EQ(fighterLabel(duel->getRoleA()),
              std::to_string(duel->getRoleAHp()) + "/" + std::to_string(startHp));
    EXPECT_EQ(fighterLabel(duel->getRoleB()), "0/" + std::to_string(loserHp));
    app.advance(3);
    EXPECT_TRUE(toastShown("战斗结束"));
    EXPECT_TRUE(errors.empty()) << errors.front();

    // The service credited the same salary: entering again, the role agrees.
    ASSERT_NO_FATAL_FAILURE(playAs(winner));
    // 300 again after a fresh entry shows that the hub's earlier total was not just a local sum.
    EXPECT_EQ(gems(), "300");
}

}  // namespace
