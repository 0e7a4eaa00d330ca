// My family on the hub: the hub's answer opening it, the redraw with its job buttons and its
// level ladder, the level-up popup, the two notice editors, the confirmations answered by
// the family's operations, and the ways out.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "src/game/family/Family_AnnounceLayer.h"
#include "src/game/family/Family_Apply_ListLayer.h"
#include "src/game/family/Family_Declaration_Layer.h"
#include "src/game/family/Family_List_AllLayer.h"
#include "src/game/family/Family_Member_InfoLayer.h"
#include "src/game/family/Family_Member_ListLayer.h"
#include "src/game/family/Family_Member_TempleLayer.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/game/family/Family_Upgrade_Layer.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/game/family/test/FamilyFixture.h"

namespace {

using mora::Family_Member_InfoLayer;
using mora::test::Json;
using StrList = std::vector<std::string>;

// Job numbers handed to ownFamily. Jobs 1 and 2 get the notice buttons and may raise the level;
// job 3 gets neither, and a job of 0 is drawn just like 3.
constexpr int kChairman = 1, kVice = 2, kMember = 3;
// Every name the screen listens to while it is open, one listener each. A name the screen gains
// must be added here as well, or a listener left behind under it would go unnoticed.
const char* const kScreenEvents[] = {"Upgrade_FamilyInfo", "Upgrade_Family",  "Announcement_Change",
                                     "Declaration_Change", "Dissolve_Family", "Operate_Family",
                                     "Remove_Tips"};

// Each test starts with the hub built and no family screen open. It then feeds in answers through
// openFamilyArrives and answered, taps buttons found by node name, and judges by the nodes, the
// toasts and the requests the server has recorded.
class FamilyMineInfoTest : public mora::test::FamilyFixture {
protected:
    void SetUp() override {
        enter(baseRole());
        build();
        // Counted after build, so whatever the hub itself listens to is part of the baseline and
        // only the screen's own listeners make a difference later.
        for (const char* event : kScreenEvents) before[event] = listeners(event);
        // The result points at a running count, so a test reads the current value through it at
        // any time. It grows over the whole test and is not reset between screens.
        removals = counting("RemoveFamilyMineLayer");
    }

    // The hub's answer to its family button for a role in a family.
    Family_Member_InfoLayer* open(const Json& family) {
        openFamilyArrives(family);
        return screen();
    }
    // The hub keeps its own-family screens in one slot, so this is nullptr when the slot is empty
    // and also when the member list or the temple stands there.
    Family_Member_InfoLayer* screen() const {
        return dynamic_cast<Family_Member_InfoLayer*>(hub->familyMineLayer.get());
    }
    // A missing label fails the test here and yields an empty string, so the remaining checks
    // still run. The screen itself must be open, as screen() is used unchecked.
    std::string textOf(const std::string& name) const {
        auto* t = screen()->findDeep<engine::ui::Text>(name);
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    std::string frameOf(const std::string& name) const {
        auto* s = screen()->findDeep<engine::Sprite>(name);
        EXPECT_TRUE(s) << name;
        return s ? s->getDisplayFrameName() : "";
    }
    bool shown(const std::string& name) const {
        engine::Node* n = screen()->findDeep(name);
        EXPECT_TRUE(n) << name;
        return n && n->isVisible();
    }
    // Searches only below the ladder's panel. Callers use the result without a null check, so the
    // name must be one the ladder has, with levels running from 1 to 7.
    engine::Node* levelPart(const std::string& name) const {
        return screen()->findDeep("LevelBtn_Panel")->findDeep(name);
    }
    engine::ui::Button* levelButton(int i) const {
        return dynamic_cast<engine::ui::Button*>(levelPart("Level_Button_" + std::to_string(i)));
    }
    // The search starts at the level's own box because Contribute_Label is also the name of the
    // label with the player's contribution, which textOf finds from the top of the screen.
    std::string boxText(int i) const {
        return levelPart("Contribute_Box_" + std::to_string(i))
            ->findDeep<engine::ui::Text>("Contribute_Label")
            ->getString();
    }
    void tapLevel(int i) { tapNode(levelButton(i)); }
    void tapOnScreen(const std::string& name) { tapIn(screen(), name); }
    // Looks for a layer of type T among the children of the screen and gives nullptr when none is
    // open, so it serves both to fetch a popup and to prove that it has gone.
    template <class T>
    T* popup() const {
        return childOf<T>(screen());
    }
    // The one family dialog over the screen, or nullptr.
    mora::Family_MessageBox_Layer* dialog() const { return popup<mora::Family_MessageBox_Layer>(); }
    // The message is taken as the last child of Msg_Panel. Anything there other than a plain Text
    // gives an empty string. A dialog must be open.
    std::string dialogText() const {
        auto* text = dialog()->findDeep("Msg_Panel")->getChildren().back().get();
        if (auto* t = dynamic_cast<engine::ui::Text*>(text)) return t->getString();
        return "";
    }
    // Lets the toasts shown so far run out.
    void toastLayerReset() {
        // Tests compare the whole toast list, so an older toast would spoil the next comparison. A
        // failed ASSERT in a helper ends only the helper, and the test itself runs on.
        app.advance(5);
        ASSERT_TRUE(toasts().empty());
    }
    // Compares for equality, so it catches a listener left behind as well as one too many removed.
    void expectOwnListenersGone() {
        for (const char* event : kScreenEvents) EXPECT_EQ(listeners(event), before[event]) << event;
    }

    // Listener count for each name in kScreenEvents, taken while no family screen was open.
    std::map<std::string, size_t> before;
    size_t* removals = nullptr;
};

TEST_F(FamilyMineInfoTest, TheHubOpensItOnceAndItsRedrawsFillTheFiguresAndTheHandler) {
    // Forgets earlier requests, so the empty list checked below proves that drawing the hub's
    // answer sends nothing by itself.
    server.clearRequests();
    Family_Member_InfoLayer* mine = open(ownFamily(kMember));
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->getParent(), hub.get());
    EXPECT_EQ(textOf("FamilyName_Label"), "龙腾");
    EXPECT_EQ(textOf("Chairman_Label"), "族长甲");
    EXPECT_EQ(textOf("Rank_Label"), "2");
    EXPECT_EQ(textOf("Number_Label"), "12/30");
    EXPECT_EQ(textOf("Contribute_Label"), "88");
    EXPECT_EQ(mine->findDeep("Info_Panel")->findDeep<engine::ui::Text>("Level_Label")->getString(),
              "3");
    // Family texts are never read as format or markup.
    EXPECT_EQ(textOf("Announcement_Text"), "公告%s{n=[x]}");
    // The same answer also fills familyHandler, which outlives the screen's labels as the source
    // for other layers: the announcement editor starts from the text held there. Type 1 is the
    // announcement, type 2 the declaration.
    EXPECT_EQ(mora::familyHandler->getMyFamilyLevel(), 3);
    EXPECT_EQ(mora::familyHandler->getMyContribute(), 88);
    EXPECT_EQ(mora::familyHandler->getChangeNoticeMsgByType(1), "公告%s{n=[x]}");
    EXPECT_TRUE(server.requests().empty());

    // Another answer while it is open redraws it in place.
    Json later = ownFamily(kMember, 4, 10, 9000);
    // The second answer differs in level (4 instead of 3), prosperity (10 of 9000), announcement
    // and contribution, so a label or a handler value that was not refreshed shows up.
    later["announcement"] = "新公告";
    later["contribute"] = 90;
    openFamilyArrives(later);
    // The same pointer as before shows that the screen was redrawn and not replaced by a second
    // one.
    EXPECT_EQ(screen(), mine);
    EXPECT_EQ(childOf<Family_Member_InfoLayer>(hub.get()), mine);
    EXPECT_EQ(textOf("Announcement_Text"), "新公告");
    EXPECT_EQ(mora::familyHandler->getMyFamilyLevel(), 4);
    EXPECT_EQ(mora::familyHandler->getMyContribute(), 90);
    EXPECT_EQ(mora::familyHandler->getChangeNoticeMsgByType(1), "新公告");
}

// Runs the same checks for four jobs. Job 0 lands on the members' side, so the officers' rights
// depend on being exactly 1 or 2 and not on being below 3.
TEST_F(FamilyMineInfoTest, TheJobDecidesTheCaptionsTheNoticeButtonsAndTheLevelPress) {
    struct Case {
        int job;
        const char* apply;
        const char* disband;
        bool notices;
    } cases[] = {
        {kMember, "family_btntitle_impeach.png", "family_btntitle_exit.png", false},
        {kVice, "family_btntitle_apply.png", "family_btntitle_disband.png", true},
        {kChairman, "family_btntitle_apply.png", "family_btntitle_disband.png", true},
        {0, "family_btntitle_impeach.png", "family_btntitle_exit.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        ASSERT_TRUE(open(ownFamily(c.job)));
        EXPECT_EQ(frameOf("Apply_Button_Title"), c.apply);
        EXPECT_EQ(frameOf("Disband_Button_Title"), c.disband);
        EXPECT_EQ(shown("Declaration_Button"), c.notices);
        EXPECT_EQ(shown("Announce_Button"), c.notices);
        // The members' rounds leave a tip on the screen, and the check after the press compares
        // the full list, so each round has to start with no toasts.
        toastLayerReset();
        // Level 3 is the current level of the default family, the only step of the ladder that
        // reacts. What differs between the rounds is therefore the job alone.
        tapLevel(3);
        if (c.notices) {
            EXPECT_TRUE(toasts().empty());
            ASSERT_TRUE(popup<mora::Family_Upgrade_Layer>());
            tapIn(popup<mora::Family_Upgrade_Layer>(), "Cancel_Button");
        } else {
            // A member's press is not ignored: it is answered with a tip that only the chairman
            // and the vice chairman may upgrade the family.
            EXPECT_EQ(toasts(), StrList{"只有族长和副族长可升级家族"});
        }
        EXPECT_FALSE(popup<mora::Family_Upgrade_Layer>());
        // Closing between the rounds makes the next answer build a new screen, so no caption or
        // visibility can be carried over from the previous job.
        tapOnScreen("Close_Button");
        ASSERT_FALSE(screen());
    }
}

TEST_F(FamilyMineInfoTest, TheLadderBrightensTheReachedLevelsAndOnlyTheCurrentOneResponds) {
    ASSERT_TRUE(open(ownFamily(kChairman, 3, 500, 6000)));
    // With the family at level 3, buttons 1 to 3 are bright and enabled and 4 to 7 are neither.
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(levelButton(i)->isBright(), i <= 3);
        EXPECT_EQ(levelButton(i)->isEnabled(), i <= 3);
        // The bar carries the number of the level it leads to, so level i decides Level_Bar_(i+1).
        // At level 3, bars 2, 3 and 4 are lit, the last one leading on to the next level. Level 7
        // has no bar after it.
        if (i < 7) {
            EXPECT_EQ(levelPart("Level_Bar_" + std::to_string(i + 1))
                          ->getChildByName("Level_Bar")
                          ->isVisible(),
                      i <= 3);
        }
        // Of the reached levels only the current one shows its prosperity box. The boxes above the
        // current level are not checked here.
        if (i <= 3) {
            EXPECT_EQ(levelPart("Contribute_Box_" + std::to_string(i))->isVisible(), i == 3);
        }
    }
    EXPECT_EQ(boxText(3), "500/6000");
    // Levels 1 and 2 are enabled, and the chairman may upgrade, yet pressing a passed level gives
    // neither a popup nor a tip.
    tapLevel(2);
    tapLevel(1);
    EXPECT_FALSE(popup<mora::Family_Upgrade_Layer>());
    EXPECT_TRUE(toasts().empty());

    // At the top: the box says so, and the press gives a tip in place of the popup.
    openFamilyArrives(ownFamily(kVice, 7, 123, 0));
    // The needed prosperity comes as 0 at the top level, and the box replaces it with a word
    // instead of showing 123/0.
    EXPECT_EQ(boxText(7), "123/已满级");
    // The box of level 3 was showing before this answer, so the redraw has to hide it again.
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(levelPart("Contribute_Box_" + std::to_string(i))->isVisible()) << i;
    tapLevel(7);
    // The job here is vice chairman, so the tip comes from the level and not from a missing right.
    EXPECT_EQ(toasts(), StrList{"已满级"});
    EXPECT_FALSE(popup<mora::Family_Upgrade_Layer>());
}

TEST_F(FamilyMineInfoTest, TheLevelUpSendsFromTheNeededProsperityAndTheAnswerMovesTheLadder) {
    // One point short: marked, and Enter only tips.
    ASSERT_TRUE(open(ownFamily(kChairman, 3, 5999, 6000)));
    tapLevel(3);
    auto* up = popup<mora::Family_Upgrade_Layer>();
    ASSERT_TRUE(up);
    // 5999 is below the needed 6000, so the line ends with the mark for an unmet condition. At
    // 6000 of 6000 the mark is gone, so equality is enough.
    EXPECT_EQ(up->findDeep<engine::ui::Text>("Prosperity_Label")->getString(), "5999/6000(未满足)");
    EXPECT_EQ(up->findDeep<engine::ui::Text>("Current_Level_Label")->getString(), "3级");
    EXPECT_EQ(up->findDeep<engine::ui::Text>("Next_Level_Label")->getString(), "4级");
    EXPECT_EQ(up->findDeep<engine::ui::Text>("Current_Count")->getString(), "30");
    // The limit for a level is optional. When the table has no entry for the next level, the label
    // is expected to be empty.
    const auto next = mora::GlobalData::getInstance()->getFamilyLimitCountByLevel(4);
    EXPECT_EQ(up->findDeep<engine::ui::Text>("Next_Count")->getString(),
              next ? std::to_string(*next) : "");
    server.clearRequests();
    tapIn(up, "Enter_Button");
    // The popup opens however much prosperity there is. The condition is tested at Enter, which
    // gives this tip and sends nothing.
    EXPECT_EQ(toasts(), StrList{"升级条件未满足"});
    EXPECT_TRUE(server.requests().empty());
    tapIn(up, "Close_Button");
    EXPECT_FALSE(popup<mora::Family_Upgrade_Layer>());

    // Exactly enough: it asks, and stays until the answer.
    openFamilyArrives(ownFamily(kChairman, 3, 6000, 6000));
    tapLevel(3);
    up = popup<mora::Family_Upgrade_Layer>();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->findDeep<engine::ui::Text>("Prosperity_Label")->getString(), "6000/6000");
    tapIn(up, "Enter_Button");
    EXPECT_EQ(server.requestsOf("upgradeFamily").size(), 1u);
    // Sending does not close the popup. It is still the same object, waiting for the answer.
    EXPECT_EQ(popup<mora::Family_Upgrade_Layer>(), up);

    // The tip about the unmet condition may still be up, and the success toast is to be found
    // alone.
    toastLayerReset();
    server.clearRequests();
    // The answer closes the popup, shows the toast and asks for the family again. The ladder moves
    // only when that second answer brings the new level.
    answered("Upgrade_Family");
    EXPECT_EQ(toasts(), StrList{"升级成功"});
    EXPECT_FALSE(popup<mora::Family_Upgrade_Layer>());
    EXPECT_EQ(server.requestsOf("openFamily").size(), 1u);

    openFamilyArrives(ownFamily(kChairman, 4, 0, 9000));
    EXPECT_FALSE(levelPart("Contribute_Box_3")->isVisible());
    EXPECT_TRUE(levelPart("Contribute_Box_4")->isVisible());
    EXPECT_EQ(boxText(4), "0/9000");
    // Level 3 was the current one a moment ago. Now it is a passed level and silent, while level 4
    // opens the popup although its prosperity is 0 of 9000.
    tapLevel(3);
    EXPECT_FALSE(popup<mora::Family_Upgrade_Layer>());
    tapLevel(4);
    EXPECT_TRUE(popup<mora::Family_Upgrade_Layer>());
}

TEST_F(FamilyMineInfoTest, TheEditorsStartFromTheRightTextAndSendWhatIsTyped) {
    ASSERT_TRUE(open(ownFamily(kVice)));
    tapOnScreen("Announce_Button");
    auto* announce = popup<mora::Family_AnnounceLayer>();
    ASSERT_TRUE(announce);
    auto* field = announce->findDeep<engine::ui::TextField>("TextField");
    EXPECT_EQ(field->getString(), "公告%s{n=[x]}");
    // The closing brackets at the end would disturb the text if it were handled as markup or
    // format, so it must reach the request, the handler and the label unchanged.
    field->setString("明晚八点集合]}");
    server.clearRequests();
    tapIn(announce, "Enter_Button");
    ASSERT_EQ(server.requestsOf("changeFamilyNotice").size(), 1u);
    EXPECT_EQ(server.requestsOf("changeFamilyNotice")[0].args,
              (Json{{"noticeType", 1}, {"msg", "明晚八点集合]}"}}));
    // The typed text is stored when it is sent, before any answer. That is why the reopened editor
    // offers it again.
    EXPECT_EQ(mora::familyHandler->getChangeNoticeMsgByType(1), "明晚八点集合]}");
    EXPECT_EQ(popup<mora::Family_AnnounceLayer>(), announce);
    // Refused: the player closes it, and the editor offers the text again.
    tapIn(announce, "Close_Button");
    EXPECT_FALSE(popup<mora::Family_AnnounceLayer>());
    tapOnScreen("Announce_Button");
    announce = popup<mora::Family_AnnounceLayer>();
    EXPECT_EQ(announce->findDeep<engine::ui::TextField>("TextField")->getString(),
              "明晚八点集合]}");
    tapIn(announce, "Enter_Button");
    // The answer is given by its name alone, so the new label text can only come from what was
    // stored when Enter was pressed.
    answered("Announcement_Change");
    EXPECT_EQ(toasts(), StrList{"修改成功"});
    EXPECT_FALSE(popup<mora::Family_AnnounceLayer>());
    EXPECT_EQ(textOf("Announcement_Text"), "明晚八点集合]}");

    // The declaration editor never shows the current declaration; its empty text goes too.
    tapOnScreen("Declaration_Button");
    auto* declaration = popup<mora::Family_Declaration_Layer>();
    ASSERT_TRUE(declaration);
    field = declaration->findDeep<engine::ui::TextField>("TextField");
    EXPECT_EQ(field->getString(), "");
    server.clearRequests();
    // Cancel closes the editor without a request.
    tapIn(declaration, "Cancel_Button");
    EXPECT_TRUE(server.requests().empty());
    tapOnScreen("Declaration_Button");
    declaration = popup<mora::Family_Declaration_Layer>();
    tapIn(declaration, "Enter_Button");
    ASSERT_EQ(server.requestsOf("changeFamilyNotice").size(), 1u);
    // An empty declaration is not held back: it goes out under type 2 with an empty message.
    EXPECT_EQ(server.requestsOf("changeFamilyNotice")[0].args,
              (Json{{"noticeType", 2}, {"msg", ""}}));
    // Both editors report success in the same words. Without the wait, the toast left by the
    // announcement could pass for the declaration's.
    toastLayerReset();
    answered("Declaration_Change");
    EXPECT_EQ(toasts(), StrList{"修改成功"});
    EXPECT_FALSE(popup<mora::Family_Declaration_Layer>());
    // The declaration's answer must not touch the label, which belongs to the announcement.
    EXPECT_EQ(textOf("Announcement_Text"), "明晚八点集合]}");
}

TEST_F(FamilyMineInfoTest, AnImpeachmentConfirmedAndAnsweredSwitchesTheCaptions) {
    ASSERT_TRUE(open(ownFamily(kMember)));
    tapOnScreen("Apply_Button");
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->findDeep<engine::Sprite>("Title_Sprite")->getDisplayFrameName(),
              "family_btntitle_impeach.png");
    EXPECT_EQ(dialogText(), "族长七天内没登陆即可进行弹劾(弹劾成功您将成为族长)，是否弹劾族长");
    server.clearRequests();
    // Cancelling asks nothing of the server, and the button can be pressed again for a new dialog.
    tapIn(dialog(), "Cancel_Button");
    EXPECT_FALSE(dialog());
    EXPECT_TRUE(server.requests().empty());

    tapOnScreen("Apply_Button");
    tapIn(dialog(), "Enter_Button");
    ASSERT_EQ(server.requestsOf("operateFamily").size(), 1u);
    // Impeaching is operateType 7 on role 9; leaving, in the next test, is type 4 on role 7. Both
    // use the same request and are answered by the same event, so the screen has to remember which
    // of them it is waiting for.
    EXPECT_EQ(server.requestsOf("operateFamily")[0].args,
              (Json{{"roleId", 9}, {"operateType", 7}}));
    EXPECT_TRUE(dialog());

    server.clearRequests();
    answered("Operate_Family");
    EXPECT_EQ(toasts(), StrList{"弹劾成功"});
    EXPECT_FALSE(dialog());
    // Success is not drawn from the event itself. The screen asks for the family again, and the
    // captions follow the job in that record, here chairman.
    EXPECT_EQ(server.requestsOf("openFamily").size(), 1u);
    openFamilyArrives(ownFamily(kChairman));
    EXPECT_EQ(frameOf("Apply_Button_Title"), "family_btntitle_apply.png");
    EXPECT_EQ(frameOf("Disband_Button_Title"), "family_btntitle_disband.png");
    // A successful impeachment keeps the player in the family, so the screen stays and no removal
    // is announced.
    EXPECT_EQ(*removals, 0u);
}

TEST_F(FamilyMineInfoTest, LeavingAndDissolvingCloseTheScreenForGood) {
    // Leaving: the pending operation outlives a cancelled dialog.
    ASSERT_TRUE(open(ownFamily(kMember)));
    tapOnScreen("Disband_Button");
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->findDeep<engine::Sprite>("Title_Sprite")->getDisplayFrameName(),
              "family_subtitle_exit.png");
    EXPECT_EQ(dialogText(), "请问是否退出家族？");
    tapIn(dialog(), "Enter_Button");
    ASSERT_EQ(server.requestsOf("operateFamily").size(), 1u);
    EXPECT_EQ(server.requestsOf("operateFamily")[0].args,
              (Json{{"roleId", 7}, {"operateType", 4}}));
    tapIn(dialog(), "Close_Button");
    EXPECT_FALSE(dialog());
    // The dialog is already closed, so the screen's own listener must act on the answer: it shows
    // the toast, empties the hub's slot and announces the removal once.
    answered("Operate_Family");
    EXPECT_EQ(toasts(), StrList{"已退出家族"});
    EXPECT_FALSE(hub->familyMineLayer);
    EXPECT_FALSE(childOf<Family_Member_InfoLayer>(hub.get()));
    EXPECT_EQ(*removals, 1u);
    expectOwnListenersGone();

    // The next answer of the family button builds a new screen; an officer dissolves.
    Family_Member_InfoLayer* again = open(ownFamily(kVice));
    ASSERT_TRUE(again);
    // The button is the same one a member uses to leave. The job decides that it dissolves the
    // family here, with another title, question, request and answering event.
    tapOnScreen("Disband_Button");
    EXPECT_EQ(dialog()->findDeep<engine::Sprite>("Title_Sprite")->getDisplayFrameName(),
              "family_subtitle_disband.png");
    EXPECT_EQ(dialogText(), "是否确定解散家族(一旦解散将无法恢复)？");
    server.clearRequests();
    tapIn(dialog(), "Enter_Button");
    EXPECT_EQ(server.requestsOf("dissolveFamily").size(), 1u);
    // No impeachment or leave is pending: the operation's answer means nothing here.
    answered("Operate_Family");
    // The earlier leave must not still count as pending in the new screen, or this answer would
    // close it before the family is dissolved.
    EXPECT_TRUE(dialog());
    toastLayerReset();
    answered("Dissolve_Family");
    EXPECT_EQ(toasts(), StrList{"家族已解散"});
    EXPECT_FALSE(hub->familyMineLayer);
    // The count covers the whole test: one removal for leaving and one for dissolving.
    EXPECT_EQ(*removals, 2u);
    expectOwnListenersGone();
}

TEST_F(FamilyMineInfoTest, TheCloseButtonRemovesOnlyItsOwnListeners) {
    size_t foreign = 0;
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    // A listener that does not belong to the screen but shares one of its names. Removing by name,
    // and not by listener, would take it away too.
    auto other =
        events.addCustomListener("Operate_Family", [&](const engine::EventCustom&) { ++foreign; });
    const size_t withForeign = listeners("Operate_Family");
    ASSERT_TRUE(open(ownFamily(kMember)));
    // While open, the screen adds one listener to each name. For Operate_Family that comes on top
    // of the foreign one, giving the baseline plus two.
    for (const char* event : kScreenEvents)
        EXPECT_EQ(listeners(event),
                  (std::string(event) == "Operate_Family" ? withForeign : before[event]) + 1)
            << event;
    tapOnScreen("Close_Button");
    EXPECT_EQ(*removals, 1u);
    EXPECT_FALSE(hub->familyMineLayer);
    EXPECT_EQ(listeners("Operate_Family"), withForeign);
    // With the screen closed, the event still reaches the foreign listener, and exactly once.
    answered("Operate_Family");
    EXPECT_EQ(foreign, 1u);
    // The listener writes to a local variable, so it has to go before the test returns.
    events.removeListener(other);
}

TEST_F(FamilyMineInfoTest, TheTempleTabIsHiddenOnlyOnIosWithChannel8) {
    // Hiding needs both conditions at once: ios with channel 3 and android with channel 8 each
    // meet one and keep the tab.
    struct Case {
        const char* platform;
        int channel;
        bool shown;
    } cases[] = {{"ios", 8, false}, {"ios", 3, true}, {"android", 8, true}, {"", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + std::to_string(c.channel));
        // Both settings are stored before the family arrives, so they are in place when the new
        // screen is built.
        engine::UserDefault::getInstance()->setStringForKey("device_platform", c.platform);
        engine::UserDefault::getInstance()->setIntegerForKey("sdk_channel", c.channel);
        ASSERT_TRUE(open(ownFamily(kMember)));
        EXPECT_EQ(shown("Temple_Button"), c.shown);
        // The picture beside the tab must vanish with the button, or it would be left standing
        // alone.
        EXPECT_EQ(
            screen()->findDeep("Panel_Button")->findDeep("family_request_disable_11")->isVisible(),
            c.shown);
        tapOnScreen("Close_Button");
    }
}

TEST_F(FamilyMineInfoTest, TheTabsHandTheHubsPlaceOverWithoutAWord) {
    ASSERT_TRUE(open(ownFamily(kMember)));
    server.clearRequests();
    tapOnScreen("Member_Button");
    EXPECT_EQ(server.requestsOf("getFamilyMemberInfo").size(), 1u);
    auto* members = dynamic_cast<mora::Family_Member_ListLayer*>(hub->familyMineLayer.get());
    ASSERT_TRUE(members);
    EXPECT_EQ(members->getParent(), hub.get());
    EXPECT_FALSE(childOf<Family_Member_InfoLayer>(hub.get()));
    // The removal event belongs to closing, leaving and dissolving. Switching to another tab
    // replaces the layer in the slot without announcing it.
    EXPECT_EQ(*removals, 0u);
    for (const char* event : {"Upgrade_FamilyInfo", "Upgrade_Family", "Dissolve_Family"})
        EXPECT_EQ(listeners(event), before[event]) << event;

    // Back to my family: drawn at once from the stored record, and again on the answer.
    server.clearRequests();
    tapIn(members, "Info_Button");
    EXPECT_EQ(server.requestsOf("openFamily").size(), 1u);
    // The screen is already in the slot although only the request has gone out, so a slow answer
    // does not leave the place empty.
    ASSERT_TRUE(screen());
    EXPECT_FALSE(members->getParent());
    EXPECT_EQ(textOf("FamilyName_Label"), "龙腾");
    Json renamed = ownFamily(kMember);
    renamed["name"] = "虎跃";
    // The changed name proves that the answer draws over what the stored record had shown.
    openFamilyArrives(renamed);
    EXPECT_EQ(textOf("FamilyName_Label"), "虎跃");
    EXPECT_EQ(*removals, 0u);

    // The temple takes the place the same way.
    engine::RefPtr<engine::Node> mine(screen());
    tapOnScreen("Temple_Button");
    EXPECT_FALSE(screen());
    // The reference taken before the tap keeps the old screen alive, so its missing parent can
    // still be read.
    EXPECT_FALSE(mine->getParent());
    EXPECT_TRUE(dynamic_cast<mora::Family_Member_TempleLayer*>(hub->familyMineLayer.get()));
    EXPECT_EQ(*removals, 0u);
}

TEST_F(FamilyMineInfoTest, TheOtherFamiliesOpenOverTheScreenWithoutJoinButtons) {
    ASSERT_TRUE(open(ownFamily(kMember)));
    server.clearRequests();
    tapOnScreen("Other_Button");
    EXPECT_EQ(server.requestsOf("getAllFamilyInfo").size(), 1u);
    auto* directory = popup<mora::Family_List_AllLayer>();
    ASSERT_TRUE(directory);
    // The list opens as a child of the screen, not in its slot. What is checked is the list type,
    // not the buttons themselves.
    EXPECT_EQ(directory->getFamilyListType(), mora::familyListType::Joined);
}

TEST_F(FamilyMineInfoTest, TheReviewTakesOverTheOperationsAnswersForGood) {
    ASSERT_TRUE(open(ownFamily(kChairman)));
    // This count includes the screen's own listener, as the screen is open.
    const size_t operating = listeners("Operate_Family");
    server.clearRequests();
    tapOnScreen("Apply_Button");
    EXPECT_EQ(server.requestsOf("getFamilyApplyerList").size(), 1u);
    auto* review = popup<mora::Family_Apply_ListLayer>();
    ASSERT_TRUE(review);
    // The screen's listener went, the review's came: still one hears it.
    EXPECT_EQ(listeners("Operate_Family"), operating);
    tapIn(review, "Close_Button");
    EXPECT_FALSE(popup<mora::Family_Apply_ListLayer>());
    // One fewer than before: closing the applicants' list removes its listener, and the screen
    // does not put its own back.
    EXPECT_EQ(listeners("Operate_Family"), operating - 1);
    tapOnScreen("Close_Button");
    // The screen has already given up its Operate_Family listener, so closing must not take a
    // further one from that name.
    expectOwnListenersGone();
}

}  // namespace
