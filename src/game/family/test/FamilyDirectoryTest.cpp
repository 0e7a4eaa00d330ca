// The family directories on the hub: opening from the family button's answer, the rows and
// their join buttons, applying, the switch between the two lists, and founding.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "src/game/family/Family_Create_Layer.h"
#include "src/game/family/Family_List_AllLayer.h"
#include "src/game/family/Family_List_RequestLayer.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/game/family/test/FamilyFixture.h"

namespace {

using mora::test::Json;
using StrList = std::vector<std::string>;

// The tests play a role without a family who browses the directories on the hub. An event opens
// the full list, a store answer passes through the family handler and makes it draw its rows, and
// taps on those rows or on the layout's own buttons send requests or switch screens. The handler's
// join tags outlive the screens and link a join request to its answer and to the other list. After
// each action that closes a screen the tests step the app once before they look at the hub.
class FamilyDirectoryTest : public mora::test::FamilyFixture {
protected:
    // The removal counter is set before any directory opens, so later counts cover the whole test.
    void SetUp() override {
        enter(baseRole());
        build();
        removals = counting("RemoveFamilyListLayer");
    }

    // The hub's answer to a role without a family: the full directory, not drawn yet.
    mora::Family_List_AllLayer* openFromHub() {
        // The event comes without store changes. The cast gives nullptr if the hub holds no
        // directory or one of another kind, so callers check the result first.
        apply(Json::array(), Json::array({{{"name", "Have_Not_Join_Family"}}}));
        return dynamic_cast<mora::Family_List_AllLayer*>(hub->familyListLayer.get());
    }
    // Keeps the last match among the hub's direct children and gives nullptr without one. It
    // cannot reveal duplicates; countOnHub is for that.
    template <class T>
    T* onHub() const {
        T* found = nullptr;
        for (const auto& child : hub->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) found = t;
        return found;
    }
    template <class T>
    size_t countOnHub() const {
        size_t n = 0;
        for (const auto& child : hub->getChildren())
            if (dynamic_cast<T*>(child.get())) ++n;
        return n;
    }

    // The pointers are borrowed from the list view. A new answer redraws the rows, so call this
    // again after each directoryArrives.
    static std::vector<engine::Node*> rows(const mora::FamilyDirectoryLayer* layer) {
        std::vector<engine::Node*> out;
        for (const auto& item : layer->familyListView()->getItems()) out.push_back(item.get());
        return out;
    }
    // A missing label fails the test but returns an empty string, so the remaining checks still
    // run.
    static std::string textIn(engine::Node* row, const std::string& name) {
        auto* t = row->findDeep<engine::ui::Text>(name);
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    static engine::ui::Button* joinButton(engine::Node* row) {
        return row->findDeep<engine::ui::Button>("Request_Button");
    }
    // The button's frame and its title's frame.
    static StrList look(engine::Node* row) {
        // Neither pointer is checked here: the row must have both the button and the title.
        auto* title = row->findDeep<engine::Sprite>("Request_Btn_Title");
        return {joinButton(row)->getNormalTextureName(), title->getDisplayFrameName()};
    }
    // A button of the screen's own layout, not of its rows: the switch button of the full
    // list shares its name with the rows' join buttons.
    void tapOwn(engine::Node* layer, const std::string& name) {
        ASSERT_TRUE(layer);
        // Takes the layer's first child as the root of its layout, so the layer must already be
        // built.
        engine::Node* root = layer->getChildren().front().get();
        tapNode(root->getChildByName(name));
    }
    // The answer names no family. The handler has to know from its own last request which row is
    // meant.
    void joinAnswered() { apply(Json::array(), Json::array({{{"name", "Join_Family"}}})); }

    // Each look is the button's frame followed by its title's frame. kApplied and kJustApplied
    // share the title but not the button: the first is how a row is drawn for a family already
    // applied to, the second is what a row on screen turns into when the answer comes.
    static inline const StrList kOpen{"package_green_normal.png", "family_btntitle_request.png"};
    static inline const StrList kApplied{"package_red_normal.png", "family_btntitle_cancel.png"};
    static inline const StrList kFull{"family_red_btn.png", "family_btntitle_full.png"};
    static inline const StrList kJustApplied{"filter_blue_select.png",
                                             "family_btntitle_cancel.png"};
    size_t* removals = nullptr;
};

TEST_F(FamilyDirectoryTest, TheHubOpensTheDirectoryWhichDrawsWhenTheListArrives) {
    // Drops what entering and building may have sent, so that only the requests of the opening are
    // counted.
    server.clearRequests();
    mora::Family_List_AllLayer* directory = openFromHub();
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->getParent(), hub.get());
    EXPECT_EQ(directory->getFamilyListType(), mora::familyListType::Unjoined);
    EXPECT_EQ(server.requestsOf("getAllFamilyInfo").size(), 1u);
    // Opening only asks for the list; there are no rows until the answer is in.
    EXPECT_TRUE(rows(directory).empty());

    directoryArrives(
        Json::array({family(1, "一", 12, 20, 0, 3, "%s{n=[x]}我们"), family(2, "二", 1, 20),
                     family(3, "三", 1, 20), family(4, "四", 1, 20), family(5, "五", 1, 20)}));
    auto shown = rows(directory);
    ASSERT_EQ(shown.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        engine::Node* row = shown[static_cast<size_t>(i)];
        // The tag is the row number counted from 1, and it is what a join request later keeps.
        EXPECT_EQ(row->getTag(), i + 1);
        EXPECT_EQ(row->getContentSize().width, directory->familyListView()->getContentSize().width);
        auto* badge = row->findDeep<engine::Sprite>("Ranking_Sprite");
        auto* number = row->findDeep<engine::ui::TextAtlas>("Number_Label");
        // Ranks 1 to 3 show a badge and hide the number, and from rank 4 on it is the other way
        // round.
        EXPECT_EQ(badge->isVisible(), i < 3);
        EXPECT_EQ(number->isVisible(), i >= 3);
        if (i < 3) {
            EXPECT_EQ(badge->getDisplayFrameName(),
                      "main_ranking_No" + std::to_string(i + 1) + ".png");
        } else {
            EXPECT_EQ(number->getString(), std::to_string(i + 1));
        }
    }
    // Family texts go in as they are, never as a format or as markup.
    EXPECT_EQ(textIn(shown[0], "FamilyName_Label"), "一");
    EXPECT_EQ(textIn(shown[0], "ChairmanName_Label"), "一族长");
    EXPECT_EQ(textIn(shown[0], "Level_Label"), "Lv:3");
    EXPECT_EQ(textIn(shown[0], "Count_Label"), "12/20");
    EXPECT_EQ(textIn(shown[0], "Declaration_Text"), "宣言:%s{n=[x]}我们");

    // Each answer draws the rows again.
    directoryArrives(Json::array({family(9, "九", 1, 20)}));
    // One row and not six: the old rows are cleared before the new ones go in.
    ASSERT_EQ(rows(directory).size(), 1u);
    EXPECT_EQ(textIn(rows(directory)[0], "FamilyName_Label"), "九");
}

// Family 31 is both full and applied to, and full wins. Family 32 has room but an application is
// pending, and only 33 is open.
TEST_F(FamilyDirectoryTest, JoinButtonsShowRoomAndApplicationsAndOnlyAnOpenOneApplies) {
    mora::Family_List_AllLayer* directory = openFromHub();
    directoryArrives(Json::array({family(31, "满员", 20, 20, 4), family(32, "已申请", 3, 20, 4),
                                  family(33, "可申请", 3, 20)}));
    auto shown = rows(directory);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(look(shown[0]), kFull);
    EXPECT_EQ(look(shown[1]), kApplied);
    EXPECT_EQ(look(shown[2]), kOpen);
    for (engine::Node* row : shown) {
        EXPECT_TRUE(joinButton(row)->isVisible());
        EXPECT_FALSE(row->findDeep("Unoperate_Title")->isVisible());
    }
    // The open look uses the same frame for all three button states.
    EXPECT_EQ(joinButton(shown[2])->getPressedTextureName(), kOpen[0]);
    EXPECT_EQ(joinButton(shown[2])->getDisabledTextureName(), kOpen[0]);

    server.clearRequests();
    // Both buttons are visible and can be tapped, but neither may send anything.
    tapNode(joinButton(shown[0]));
    tapNode(joinButton(shown[1]));
    EXPECT_TRUE(server.requestsOf("joinFamily").empty());
    tapNode(joinButton(shown[2]));
    ASSERT_EQ(server.requestsOf("joinFamily").size(), 1u);
    // The server gets the family id 33, while the handler keeps the row number 3 for the answer.
    EXPECT_EQ(server.requestsOf("joinFamily")[0].args, (Json{{"familyId", 33}}));
    EXPECT_EQ(mora::familyHandler->getJoinTag(), 3);
}

// One family is full and the other already applied to, so neither state may bring the join button
// back for a joined role.
TEST_F(FamilyDirectoryTest, AJoinedRoleSeesTheFamiliesWithoutButtons) {
    auto directory = mora::Family_List_AllLayer::create();
    // Built by hand, because the hub's own opening gives the Unjoined type.
    directory->setFamilyListType(mora::familyListType::Joined);
    directory->createLayerMenu();
    hub->addChild(directory);
    directoryArrives(Json::array({family(1, "满", 20, 20), family(2, "空", 0, 20, 1)}));
    for (engine::Node* row : rows(directory.get())) {
        EXPECT_FALSE(joinButton(row)->isVisible());
        EXPECT_TRUE(row->findDeep("Unoperate_Title")->isVisible());
    }
}

// Families 1 and 4 are full, which leaves ranks 2, 3 and 5. The badge or number follows the rank
// in the full list, so the third row shows 5 and not 3.
TEST_F(FamilyDirectoryTest, TheListWithRoomLeavesOutFullFamiliesAndKeepsTheirRanks) {
    mora::Family_List_AllLayer* directory = openFromHub();
    directoryArrives(
        Json::array({family(1, "满", 20, 20), family(2, "二", 5, 20), family(3, "三", 19, 20),
                     family(4, "满四", 30, 30), family(5, "五", 0, 25)}));
    server.clearRequests();
    tapOwn(directory, "Request_Button");
    app.step();
    // The new list is built before the old one closes; no request goes out.
    auto* room = onHub<mora::Family_List_RequestLayer>();
    ASSERT_TRUE(room);
    EXPECT_EQ(onHub<mora::Family_List_AllLayer>(), nullptr);
    EXPECT_EQ(*removals, 1u);
    // The hub must let go of its pointer when the full list closes, or it would go on holding a
    // screen that has left.
    EXPECT_FALSE(hub->familyListLayer);
    EXPECT_TRUE(server.requestsOf("getAllFamilyInfo").empty());
    EXPECT_EQ(room->getFamilyListType(), mora::familyListType::Unjoined);

    auto shown = rows(room);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->findDeep<engine::Sprite>("Ranking_Sprite")->getDisplayFrameName(),
              "main_ranking_No2.png");
    EXPECT_EQ(shown[1]->findDeep<engine::Sprite>("Ranking_Sprite")->getDisplayFrameName(),
              "main_ranking_No3.png");
    EXPECT_EQ(shown[2]->findDeep<engine::ui::TextAtlas>("Number_Label")->getString(), "5");
    // Tags count the rows on screen, 1 to 3, and so differ from the ranks 2, 3 and 5.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shown[static_cast<size_t>(i)]->getTag(), i + 1);
    for (engine::Node* row : shown) EXPECT_EQ(look(row), kOpen);

    // It does not follow later lists.
    directoryArrives(Json::array());
    // The empty answer clears the handler's lists, but the rows already drawn here stay.
    EXPECT_EQ(rows(room).size(), 3u);
}

// Ids run from 41 to 46, so index 4 is row 5 and family 45. The answer has to find this one row by
// the kept tag and leave the other five as they were.
TEST_F(FamilyDirectoryTest, AnApplicationTheServerTookChangesOnlyItsRowOnce) {
    mora::Family_List_AllLayer* directory = openFromHub();
    Json families = Json::array();
    for (int i = 1; i <= 6; ++i)
        families.push_back(family(40 + i, "家" + std::to_string(i), 1, 20));
    directoryArrives(families);
    // The tap goes to a place on the screen, so the fifth row has to be scrolled into view first.
    directory->familyListView()->jumpToBottom();
    app.step();
    tapNode(joinButton(rows(directory)[4]));
    ASSERT_EQ(server.requestsOf("joinFamily").size(), 1u);
    EXPECT_EQ(server.requestsOf("joinFamily")[0].args, (Json{{"familyId", 45}}));

    joinAnswered();
    EXPECT_EQ(toasts(), StrList{"申请成功"});
    // The answer turns the pending tag into the acknowledged one.
    EXPECT_EQ(mora::familyHandler->getHadJoinTag(), 5);
    auto shown = rows(directory);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(look(shown[i]), i == 4 ? kJustApplied : kOpen) << i;
    // Only the look changed: the row keeps its place and its texts.
    EXPECT_EQ(shown[4]->getTag(), 5);
    EXPECT_EQ(textIn(shown[4], "FamilyName_Label"), "家5");
}

// Without a pending join tag there is no row to change, so the answer gives no toast and sets no
// acknowledged tag.
TEST_F(FamilyDirectoryTest, AnAnswerWithoutAJoinRequestChangesNothing) {
    mora::Family_List_AllLayer* directory = openFromHub();
    directoryArrives(Json::array({family(1, "一", 1, 20)}));
    joinAnswered();
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(look(rows(directory)[0]), kOpen);
    EXPECT_EQ(mora::familyHandler->getHadJoinTag(), std::nullopt);
}

// Row numbers differ between the two lists, so the application has to be matched by family id.
// Matching by row 3 would find nothing here, as this list has only two rows. No new directory
// arrives in between, so the stored myJob is still 0 and the knowledge comes from the handler
// alone.
TEST_F(FamilyDirectoryTest, TheListWithRoomKnowsTheFamilyAppliedToFromTheFullList) {
    mora::Family_List_AllLayer* directory = openFromHub();
    directoryArrives(
        Json::array({family(1, "满", 20, 20), family(2, "甲", 3, 20), family(3, "乙", 3, 20)}));
    tapNode(joinButton(rows(directory)[2]));  // 乙: row 3 here, row 2 among those with room
    joinAnswered();
    tapOwn(directory, "Request_Button");
    app.step();
    auto* room = onHub<mora::Family_List_RequestLayer>();
    ASSERT_TRUE(room);
    auto shown = rows(room);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(textIn(shown[1], "FamilyName_Label"), "乙");
    EXPECT_EQ(look(shown[0]), kOpen);
    // This row is drawn afresh, so it gets the applied look and not the one of a row changed in
    // place.
    EXPECT_EQ(look(shown[1]), kApplied);
    server.clearRequests();
    tapNode(joinButton(shown[1]));
    // An application already made cannot be sent a second time from the other list.
    EXPECT_TRUE(server.requestsOf("joinFamily").empty());
}

// Each closed screen must take its listeners along. A leftover one would react to later answers a
// second time or after its screen is gone.
TEST_F(FamilyDirectoryTest, SwitchingThereAndBackLeavesOneSetOfListeners) {
    // Counted before the first directory opens, because other listeners may exist; all later
    // checks are relative to these numbers.
    const size_t updates = listeners("Update_FamilyList"), joins = listeners("Join_Family"),
                 creates = listeners("Create_Family");
    mora::Family_List_AllLayer* directory = openFromHub();
    directoryArrives(Json::array({family(1, "一", 1, 20), family(2, "二", 1, 20)}));
    tapOwn(directory, "Request_Button");
    app.step();
    auto* room = onHub<mora::Family_List_RequestLayer>();
    ASSERT_TRUE(room);
    // Back at the starting number: the full list has left, and the list with room does not listen
    // for new lists.
    EXPECT_EQ(listeners("Update_FamilyList"), updates);
    EXPECT_EQ(listeners("Join_Family"), joins + 1);

    server.clearRequests();
    tapOwn(room, "All_Button");
    app.step();
    // Going back builds a new full list, which asks the server again, while the switch the other
    // way used the handler's data.
    EXPECT_EQ(server.requestsOf("getAllFamilyInfo").size(), 1u);
    EXPECT_EQ(onHub<mora::Family_List_RequestLayer>(), nullptr);
    EXPECT_EQ(countOnHub<mora::Family_List_AllLayer>(), 1u);
    EXPECT_EQ(listeners("Update_FamilyList"), updates + 1);
    EXPECT_EQ(listeners("Join_Family"), joins + 1);
    EXPECT_EQ(listeners("Create_Family"), creates + 1);
    // The room list closes without telling the hub; only the full one does.
    EXPECT_EQ(*removals, 1u);

    auto* again = onHub<mora::Family_List_AllLayer>();
    // The new full list has no rows until this answer comes.
    directoryArrives(Json::array({family(1, "一", 1, 20), family(2, "二", 1, 20)}));
    tapNode(joinButton(rows(again)[1]));
    joinAnswered();
    // Exactly one toast, since a second listener on the join answer would show it twice.
    EXPECT_EQ(toasts(), StrList{"申请成功"});

    tapOwn(again, "Back_Button");
    app.step();
    EXPECT_EQ(countOnHub<mora::Family_List_AllLayer>(), 0u);
    // One removal from the first switch and one from the back button.
    EXPECT_EQ(*removals, 2u);
    EXPECT_EQ(listeners("Update_FamilyList"), updates);
    EXPECT_EQ(listeners("Join_Family"), joins);
    EXPECT_EQ(listeners("Create_Family"), creates);
}

// The popup closes on cancel and on success, but not on an empty name or a refusal.
TEST_F(FamilyDirectoryTest, FoundingAfterACancelAndARefusal) {
    mora::Family_List_AllLayer* directory = openFromHub();
    directoryArrives(Json::array());
    tapIn(directory, "Create_Button");
    // Looked up anew each time, because a cancelled popup is gone and the next tap on the button
    // makes another.
    auto created = [&] {
        mora::Family_Create_Layer* found = nullptr;
        for (const auto& child : directory->getChildren())
            if (auto* p = dynamic_cast<mora::Family_Create_Layer*>(child.get())) found = p;
        return found;
    };
    ASSERT_TRUE(created());
    tapIn(created(), "Cancel_Button");
    app.step();
    EXPECT_FALSE(created());

    tapIn(directory, "Create_Button");
    ASSERT_TRUE(created());
    server.clearRequests();
    tapIn(created(), "Enter_Button");  // no name typed
    // An empty name is stopped in the client and sends nothing, and the popup stays open.
    EXPECT_TRUE(server.requests().empty());
    ASSERT_TRUE(created());

    // This pointer is used again after the refusal, which works only because the same popup is
    // still there.
    auto* field = created()->findDeep<engine::ui::TextField>("Input_TextBox");
    tapNode(field);
    field->insertText("龙腾");
    tapIn(created(), "Enter_Button");
    ASSERT_EQ(server.requestsOf("createFamily").size(), 1u);
    EXPECT_EQ(server.requestsOf("createFamily")[0].args, (Json{{"name", "龙腾"}}));

    // Refused: the popup stays with the name.
    apply(Json::array(), Json::array({{{"name", "Error_Info"}, {"message", "3111"}}}));
    app.step();
    ASSERT_TRUE(created());
    EXPECT_EQ(field->getString(), "龙腾");
    EXPECT_TRUE(onHub<mora::Family_List_AllLayer>());

    server.clearRequests();
    apply(Json::array(), Json::array({{{"name", "Create_Family"}}}));
    app.step();
    EXPECT_EQ(toasts(), StrList{"创建成功"});
    // Success leads straight on to asking for the new family, and the directory closes together
    // with its popup.
    EXPECT_EQ(server.requestsOf("openFamily").size(), 1u);
    EXPECT_EQ(onHub<mora::Family_List_AllLayer>(), nullptr);
    EXPECT_EQ(*removals, 1u);
    EXPECT_FALSE(hub->familyListLayer);
}

// The press starts on an open join button and moves 120 units in two steps. The list must take
// over the touch, so the release no longer counts as a tap on the button.
TEST_F(FamilyDirectoryTest, ADragOnARowScrollsTheList) {
    mora::Family_List_AllLayer* directory = openFromHub();
    Json families = Json::array();
    // Eight rows, so that the list has something to scroll.
    for (int i = 1; i <= 8; ++i) families.push_back(family(i, "家" + std::to_string(i), 1, 20));
    directoryArrives(families);
    engine::ui::ListView* list = directory->familyListView();
    const engine::Vec2 before = list->getInnerContainerPosition();
    server.clearRequests();
    app.pressAt(engine::test::TestApp::centreOf(joinButton(rows(directory)[1])));
    app.moveBy(engine::Vec2(0, 60));
    app.moveBy(engine::Vec2(0, 60));
    app.release();
    EXPECT_NE(list->getInnerContainerPosition(), before);
    // All families have room, so a release wrongly taken as a tap would have sent a request.
    EXPECT_TRUE(server.requestsOf("joinFamily").empty());
}

}  // namespace
