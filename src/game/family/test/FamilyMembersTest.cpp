// The applicant review and the member list of the own family with its appoint popup: the
// rows in the store's order, who gets the controls, the confirmations and the answers.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/family/Family_Apply_ListLayer.h"
#include "src/game/family/Family_Member_InfoLayer.h"
#include "src/game/family/Family_Member_ListLayer.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/game/family/Family_Operate_Layer.h"
#include "src/game/family/test/FamilyFixture.h"
#include "tests/support/ChildOf.h"

namespace {

using mora::test::Json;
using StrList = std::vector<std::string>;

constexpr int kOwnId = 7;  // the bench's role
// Jobs as the server numbers them. The operateType values in the requests are a separate series: 1
// hands the chair over, 2 appoints a vice, 3 recalls one, 4 expels, 5 accepts an applicant and 6
// refuses one.
constexpr int kChairman = 1, kVice = 2, kMember = 3;

// The tests play the server: a screen opens and asks, the test checks the request and then
// delivers the list or the answer itself. Nothing arrives on its own, so the state between a
// request and its answer can be examined.
class FamilyMembersTest : public mora::test::FamilyFixture {
protected:
    void SetUp() override {
        enter(baseRole());
        build();
        // Counted from before the first screen, so the totals in the tests cover every opening
        // since SetUp.
        removals = counting("RemoveFamilyMineLayer");
    }

    // My family, then its member tab.
    mora::Family_Member_ListLayer* openMembers(int ownJob) {
        // The member tab is reached through my family, so both screens pass through the same hub
        // slot. The list is still empty on return; membersArrive fills it.
        openFamilyArrives(ownFamily(ownJob));
        tapIn(hub->familyMineLayer.get(), "Member_Button");
        return list();
    }
    // Null when the slot is empty or shows another tab.
    mora::Family_Member_ListLayer* list() const {
        return dynamic_cast<mora::Family_Member_ListLayer*>(hub->familyMineLayer.get());
    }
    // Chairman 9, then the bench's role with ownJob, then two more.
    static Json team(int ownJob, int viceId = 0) {
        // The name with %s and brackets would break if it were used as a format or parsed for
        // tags. The last member was online 9 days ago, 9 * 86400 seconds. A viceId other than 11
        // or 12 leaves both as plain members.
        Json all = Json::array({member(9, "族长甲", kChairman), member(kOwnId, "测试者", ownJob),
                                member(11, "%s{n=[坏]}", viceId == 11 ? kVice : kMember),
                                member(12, "丙", viceId == 12 ? kVice : kMember, 9 * 86400)});
        return all;
    }
    // The pointers do not own the rows. They serve as long as the list keeps these items, so
    // collect them again after a new list has arrived.
    static std::vector<engine::Node*> rows(engine::Node* screen, const std::string& view) {
        std::vector<engine::Node*> out;
        for (const auto& item : screen->findDeep<engine::ui::ListView>(view)->getItems())
            out.push_back(item.get());
        return out;
    }
    static std::string textIn(engine::Node* row, const std::string& name) {
        auto* t = row->findDeep<engine::ui::Text>(name);
        // A missing label is reported by name and read as empty, so the test goes on to its other
        // checks instead of crashing.
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    // Buttons and the "no operation" title exclude each other; a row showing both, or neither,
    // counts as one without controls.
    static bool controls(engine::Node* row) {
        return row->findDeep("Redict_Btn_Panel")->isVisible() &&
               !row->findDeep("Unoperate_Title")->isVisible();
    }
    static std::vector<bool> controlsOf(const std::vector<engine::Node*>& shown) {
        std::vector<bool> out;
        for (engine::Node* row : shown) out.push_back(controls(row));
        return out;
    }
    // The appoint popup is a child of the list, and the dialogs it opens are children of the
    // popup.
    mora::Family_Operate_Layer* popup() const {
        return childOf<mora::Family_Operate_Layer>(list());
    }
    // The holder tells the dialogs apart: an expulsion is confirmed on the list itself, an
    // appointment on the popup.
    template <class Holder>
    mora::Family_MessageBox_Layer* dialogOf(Holder* holder) const {
        return childOf<mora::Family_MessageBox_Layer>(holder);
    }
    // Needed before an exact comparison of toasts() when an earlier step has raised one, as the
    // old toast would still be in the list.
    void toastsRunOut() {
        app.advance(5);
        ASSERT_TRUE(toasts().empty());
    }

    size_t* removals = nullptr;
};

TEST_F(FamilyMembersTest, RowsFollowTheStoreAndOnlyOfficersGetControlsOnOthersRows) {
    // One flag per row in the order of team(). Index 1 is the viewer's own row, which gets no
    // controls in any of the cases; a plain member gets none at all.
    struct Case {
        int ownJob;
        std::vector<bool> controls;
    } cases[] = {
        {kMember, {false, false, false, false}},
        {kVice, {true, false, true, true}},
        {kChairman, {true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownJob);
        server.clearRequests();
        mora::Family_Member_ListLayer* members = openMembers(c.ownJob);
        ASSERT_TRUE(members);
        EXPECT_EQ(server.requestsOf("getFamilyMemberInfo").size(), 1u);
        // Opening sends the request but shows no rows until the answer is in.
        EXPECT_TRUE(rows(members, "Member_ListView").empty());
        Json all = team(c.ownJob);
        // The chairman's row comes from the list, whoever that is; in these cases the viewer
        // is the chairman only with job 1.
        if (c.ownJob == kChairman) all[0]["job"] = kMember;
        membersArrive(all);
        auto shown = rows(members, "Member_ListView");
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(controlsOf(shown), c.controls);
        EXPECT_EQ(textIn(shown[0], "Name_Label"), "族长甲");
        // The name appears character for character, with its percent sign and brackets untouched.
        EXPECT_EQ(textIn(shown[2], "Name_Label"), "%s{n=[坏]}");
        EXPECT_EQ(textIn(shown[2], "Level_Label"), "Lv:41");
        EXPECT_EQ(textIn(shown[2], "Vip_Label"), "Vip:1");
        EXPECT_EQ(textIn(shown[2], "FightPower_Label"), "11000");
        EXPECT_EQ(textIn(shown[2], "Contribute_Label"), "110");
        EXPECT_EQ(textIn(shown[2], "Online_Label"), "在线");
        // Nine days fall into the open-ended last step, so the label does not give the number of
        // days.
        EXPECT_EQ(textIn(shown[3], "Online_Label"), "离线7天以上");
        EXPECT_EQ(textIn(shown[3], "Job_Label"), "族员");
        EXPECT_EQ(shown[2]->findDeep("Main_Panel")->getContentSize().width,
                  members->findDeep("Member_ListView")->getContentSize().width);

        // Portraits: the own one opens nothing; another's opens its sheet on the list and
        // asks for its data.
        server.clearRequests();
        // Index 1 is the viewer in every case, whatever the job.
        tapIn(shown[1], "Head_Button");
        EXPECT_TRUE(server.requests().empty());
        EXPECT_FALSE(engine::test::childOf<mora::PlayerLayer>(members));
        tapIn(shown[2], "Head_Button");
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].op, "getPlayerData");
        EXPECT_EQ(server.requests()[0].args, (Json{{"roleId", 11}}));
        auto* sheet = engine::test::childOf<mora::PlayerLayer>(members);
        ASSERT_TRUE(sheet);
        // The sheet lies on the list, so it goes first; the list's own Close_Button is pressed
        // next.
        sheet->close();
        tapIn(members, "Close_Button");
        // An empty slot is what the next case starts from; the assertion stops the test if the
        // list were still in it.
        ASSERT_FALSE(hub->familyMineLayer);
    }
    // One removal for each of the three cases: closing the list raises the event.
    EXPECT_EQ(*removals, 3u);

    // An empty answer empties the list.
    mora::Family_Member_ListLayer* members = openMembers(kMember);
    membersArrive(team(kMember));
    // The new list replaces the rows and is not merged into them, even when it has none.
    membersArrive(Json::array());
    EXPECT_TRUE(rows(members, "Member_ListView").empty());
}

TEST_F(FamilyMembersTest, TheViceMayExpelButNotAppoint) {
    mora::Family_Member_ListLayer* members = openMembers(kVice);
    membersArrive(team(kVice));
    auto shown = rows(members, "Member_ListView");
    // The vice does see the button, but the press ends in a toast before the popup or the panel
    // behind it appears.
    tapIn(shown[2], "Commission_Button");
    EXPECT_EQ(toasts(), StrList{"只有族长能执行任命操作"});
    EXPECT_FALSE(popup());
    EXPECT_FALSE(members->findDeep("Hide_Panel")->isVisible());

    // The screen leaves the target to the server: the chairman's row may be expelled too.
    tapIn(shown[0], "Kickout_Button");
    auto* dialog = dialogOf(members);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialogShows(dialog),
              (StrList{"family_subtitle_kickout.png", "是否将", "red:族长甲", "踢出家族"}));
    // Drops the requests made while opening, so an empty list after the cancel means that the
    // cancel sent nothing.
    server.clearRequests();
    tapIn(dialog, "Cancel_Button");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(dialogOf(members));

    tapIn(shown[2], "Kickout_Button");
    dialog = dialogOf(members);
    // The member's name is inserted as it is; its "{n=[坏]}" is not taken for the dialog's own name
    // tag, which would have shown just the part inside.
    EXPECT_EQ(dialogShows(dialog),
              (StrList{"family_subtitle_kickout.png", "是否将", "red:%s{n=[坏]}", "踢出家族"}));
    tapIn(dialog, "Enter_Button");
    ASSERT_EQ(server.requestsOf("operateFamily").size(), 1u);
    EXPECT_EQ(server.requestsOf("operateFamily")[0].args,
              (Json{{"roleId", 11}, {"operateType", 4}}));
    // Confirming sends the request and leaves the dialog open; the answer below removes it.
    EXPECT_TRUE(dialogOf(members));
    // The refusal from the appoint button would otherwise stand beside the success toast and break
    // the exact match.
    toastsRunOut();
    server.clearRequests();
    answered("Operate_Family");
    EXPECT_EQ(toasts(), StrList{"操作成功"});
    EXPECT_FALSE(dialogOf(members));
    // After the answer the screen asks for a new list instead of taking the expelled member out
    // itself.
    EXPECT_EQ(server.requestsOf("getFamilyMemberInfo").size(), 1u);
    // The rows stay until the new list arrives.
    EXPECT_EQ(rows(members, "Member_ListView").size(), 4u);
}

TEST_F(FamilyMembersTest, TheChairmansPopupAppointsRecallsAndHandsOver) {
    mora::Family_Member_ListLayer* members = openMembers(kChairman);
    // Member 12 is the vice here. The viewer takes over the chairman's row and member 8 replaces
    // the viewer's old one, so the own row is now index 0 and the list has one chairman.
    Json all = team(kChairman, 12);
    all[0]["roleId"] = kOwnId;
    all[1] = member(8, "乙", kMember);
    membersArrive(all);
    auto shown = rows(members, "Member_ListView");
    ASSERT_EQ(controlsOf(shown), (std::vector<bool>{false, true, true, true}));

    // A plain member's popup appoints; it sits at the row's buttons above everything.
    tapIn(shown[2], "Commission_Button");
    mora::Family_Operate_Layer* appoint = popup();
    ASSERT_TRUE(appoint);
    EXPECT_EQ(appoint->getLocalZOrder(), 99);
    // Hide_Panel comes and goes with the popup; it is checked at each opening and closing that
    // follows.
    EXPECT_TRUE(members->findDeep("Hide_Panel")->isVisible());
    engine::Node* buttons = shown[2]->findDeep("Redict_Btn_Panel");
    engine::Node* panel = appoint->findDeep("Main_Panel");
    // The two panels have different parents, so their positions can be compared in world
    // coordinates alone.
    EXPECT_EQ(panel->getParent()->convertToWorldSpace(panel->getPosition()),
              buttons->getParent()->convertToWorldSpace(buttons->getPosition()));
    EXPECT_EQ(appoint->findDeep<engine::Sprite>("Change_Other_title")->getDisplayFrameName(),
              "family_btntitle_vice_chairman.png");
    tapIn(appoint, "Change_Other_Button");
    EXPECT_EQ(dialogShows(dialogOf(appoint)),
              (StrList{"family_subtitle_vice_chairman.png", "是否任命", "red:%s{n=[坏]}",
                       "为本家族副族长"}));
    server.clearRequests();
    tapIn(dialogOf(appoint), "Cancel_Button");
    EXPECT_TRUE(server.requests().empty());
    // Cancelling takes one step back: the dialog goes and the popup stays, ready for the second
    // try.
    EXPECT_EQ(popup(), appoint);
    tapIn(appoint, "Change_Other_Button");
    tapIn(dialogOf(appoint), "Enter_Button");
    EXPECT_EQ(server.requestsOf("operateFamily").at(0).args,
              (Json{{"roleId", 11}, {"operateType", 2}}));
    answered("Operate_Family");
    EXPECT_FALSE(popup());
    EXPECT_FALSE(members->findDeep("Hide_Panel")->isVisible());
    // Counted since the clear before the cancelled try, so the whole exchange leads to one reload.
    EXPECT_EQ(server.requestsOf("getFamilyMemberInfo").size(), 1u);

    // The vice chairman's popup recalls; a press beside it closes it and sends nothing.
    tapIn(shown[3], "Commission_Button");
    appoint = popup();
    ASSERT_TRUE(appoint);
    EXPECT_EQ(appoint->findDeep<engine::Sprite>("Change_Other_title")->getDisplayFrameName(),
              "family_btntitle_recall.png");
    tapIn(appoint, "Change_Other_Button");
    EXPECT_EQ(dialogShows(dialogOf(appoint)),
              (StrList{"family_subtitle_recall.png", "是否罢免", "red:丙", "副族长职位"}));
    tapIn(dialogOf(appoint), "Enter_Button");
    EXPECT_EQ(server.requestsOf("operateFamily").back().args,
              (Json{{"roleId", 12}, {"operateType", 3}}));
    server.clearRequests();
    tapIn(appoint, "Close_Button");  // the dialog's own close: the popup stays
    EXPECT_EQ(popup(), appoint);
    // The corner lies outside the popup's panel, so this press belongs to the popup itself and not
    // to one of its buttons.
    app.pressAt(engine::Vec2(5, 5));
    app.release();
    EXPECT_FALSE(popup());
    EXPECT_FALSE(members->findDeep("Hide_Panel")->isVisible());
    // Empty since the recall was confirmed: closing the popup without its answer causes no reload.
    EXPECT_TRUE(server.requests().empty());

    // Handing over: the answer closes the popup, and the new list takes the controls away.
    tapIn(shown[1], "Commission_Button");
    tapIn(popup(), "Change_Chairman_Button");
    EXPECT_EQ(dialogShows(dialogOf(popup())),
              (StrList{"family_subtitle_change.png", "是否将族长职位交给", "red:乙",
                       "(移交后您将成为普通成员)?"}));
    tapIn(dialogOf(popup()), "Enter_Button");
    EXPECT_EQ(server.requestsOf("operateFamily").back().args,
              (Json{{"roleId", 8}, {"operateType", 1}}));
    answered("Operate_Family");
    EXPECT_FALSE(popup());
    // The two jobs are exchanged in the delivered list and nowhere else. The viewer's own row now
    // says plain member, and that alone must take the controls from all four rows, so the rights
    // are read anew from every list.
    all[0]["job"] = kMember;
    all[1]["job"] = kChairman;
    membersArrive(all);
    EXPECT_EQ(controlsOf(rows(members, "Member_ListView")), (std::vector<bool>(4, false)));
}

TEST_F(FamilyMembersTest, TheReviewAcceptsAndRefusesAtOnceAndRefreshesOnlyItself) {
    openFamilyArrives(ownFamily(kVice));
    auto* mine = dynamic_cast<mora::Family_Member_InfoLayer*>(hub->familyMineLayer.get());
    ASSERT_TRUE(mine);
    tapIn(mine, "Apply_Button");
    auto* review = childOf<mora::Family_Apply_ListLayer>(mine);
    ASSERT_TRUE(review);
    Json applicants = Json::array({member(21, "申请甲"), member(22, "]}申请乙", kMember, 30)});
    // Applicants are delivered without a job and a contribution, so their rows have to be built
    // without these fields.
    for (auto& a : applicants) {
        a.erase("job");
        a.erase("contribute");
    }
    applyersArrive(applicants);
    auto shown = rows(review, "Apply_ListView");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(textIn(shown[1], "Name_Label"), "]}申请乙");
    EXPECT_EQ(textIn(shown[1], "Level_Label"), "Lv:52");
    // 30 seconds are less than a minute, and the label rounds down to 0 instead of calling the
    // applicant online.
    EXPECT_EQ(textIn(shown[1], "Online_Label"), "离线0分钟");

    server.clearRequests();
    // No confirmation comes between the press and the request, so the two decisions go out in the
    // order of the taps, without waiting for the first answer.
    tapIn(shown[0], "Agree_Button");
    tapIn(shown[1], "Disagree_Button");
    ASSERT_EQ(server.requestsOf("operateFamily").size(), 2u);
    EXPECT_EQ(server.requestsOf("operateFamily")[0].args,
              (Json{{"roleId", 21}, {"operateType", 5}}));
    EXPECT_EQ(server.requestsOf("operateFamily")[1].args,
              (Json{{"roleId", 22}, {"operateType", 6}}));
    server.clearRequests();
    answered("Operate_Family");
    EXPECT_EQ(toasts(), StrList{"操作成功"});
    // My family below also shows this family, yet the answer reloads the applicants alone: neither
    // the members nor the family are asked for again.
    EXPECT_EQ(server.requestsOf("getFamilyApplyerList").size(), 1u);
    EXPECT_TRUE(server.requestsOf("getFamilyMemberInfo").empty());
    EXPECT_TRUE(server.requestsOf("openFamily").empty());
    applyersArrive(Json::array({applicants[1]}));
    EXPECT_EQ(rows(review, "Apply_ListView").size(), 1u);
    // The head count of my family stays as it was, since no new family data has been delivered.
    EXPECT_EQ(mine->findDeep<engine::ui::Text>("Number_Label")->getString(), "12/30");

    // Closing my family takes the review and its listeners with it.
    const size_t updates = listeners("Update_ApplyerList");
    tapIn(mine, "Close_Button");
    EXPECT_FALSE(review->getParent());
    // One fewer than while the review was open: the parent's closing has to release the child's
    // listener too.
    EXPECT_EQ(listeners("Update_ApplyerList"), updates - 1);
}

TEST_F(FamilyMembersTest, ATabSwitchRemovesTheListsListenersAndNotOthers) {
    // Counts for a listener on the same event that belongs to nobody's screen. Removal by event
    // name would silence it as well; removal by handle leaves it alone.
    size_t foreign = 0;
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    auto other = events.addCustomListener("Update_MemberList",
                                          [&](const engine::EventCustom&) { ++foreign; });
    // Taken with no family screen open and the foreign listener already in, so the counts below
    // compare with it included.
    const size_t before[] = {listeners("Update_MemberList"), listeners("Operate_Family"),
                             listeners("Remove_Tips")};
    openFamilyArrives(ownFamily(kChairman));
    // The level to return to after the switch, since the tab leads back to the my family screen,
    // which has listeners of its own.
    const size_t withInfo[] = {listeners("Update_MemberList"), listeners("Operate_Family"),
                               listeners("Remove_Tips")};
    mora::Family_Member_ListLayer* members = openMembers(kChairman);
    ASSERT_TRUE(members);
    EXPECT_EQ(listeners("Update_MemberList"), before[0] + 1);
    membersArrive(team(kChairman));
    // While the popup is open, the press beside it only closes it.
    tapIn(rows(members, "Member_ListView")[2], "Commission_Button");
    // This first press is swallowed by the popup, so the tab does not change; the same press is
    // repeated below and does switch.
    tapIn(members, "Info_Button");
    EXPECT_EQ(members->getParent(), hub.get());
    EXPECT_FALSE(popup());
    tapIn(members, "Info_Button");
    EXPECT_FALSE(members->getParent());
    // Switching tabs replaces the screen in the slot without the removal event, which belongs to
    // closing the family screens.
    EXPECT_EQ(*removals, 0u);
    EXPECT_EQ(listeners("Update_MemberList"), withInfo[0]);
    EXPECT_EQ(listeners("Operate_Family"), withInfo[1]);
    EXPECT_EQ(listeners("Remove_Tips"), withInfo[2]);
    membersArrive(team(kChairman));
    // Two lists were delivered, one before and one after the switch, and the foreign listener
    // heard both.
    EXPECT_EQ(foreign, 2u);
    tapIn(hub->familyMineLayer.get(), "Close_Button");
    // Closing the last family screen brings the counts back to where they stood before the first
    // one.
    EXPECT_EQ(listeners("Operate_Family"), before[1]);
    EXPECT_EQ(listeners("Remove_Tips"), before[2]);
    // The callback holds a reference to the local counter, so it must be gone before the test
    // returns.
    events.removeListener(other);
}

}  // namespace
