/*
 * Binds the buttons and events of the own family's main tab and draws it from the store's record.
 * redraw() keeps that record in family_, which the level, apply and disband buttons read at each
 * press to choose between an officer's action and a plain member's. A confirmation sends its
 * request from the dialog's callback and leaves in pending_ what an answer will mean, since the
 * "Operate_Family" listener gets no argument to tell an impeachment from a departure. Popups are
 * held by weak pointers and closed when the matching event arrives.
 */
#include "src/game/family/Family_Member_InfoLayer.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/Family_AnnounceLayer.h"
#include "src/game/family/Family_Apply_ListLayer.h"
#include "src/game/family/Family_Declaration_Layer.h"
#include "src/game/family/Family_List_AllLayer.h"
#include "src/game/family/Family_Member_ListLayer.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/game/family/Family_Upgrade_Layer.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

FamilyDataHandler* handler() {
    return familyHandler.get();
}

}  // namespace

engine::RefPtr<Family_Member_InfoLayer> Family_Member_InfoLayer::create() {
    engine::RefPtr<Family_Member_InfoLayer> layer(new Family_Member_InfoLayer());
    // Built at once, unlike the directories, whose opener first has to set a mode.
    layer->createLayerMenu();
    return layer;
}

void Family_Member_InfoLayer::createLayerMenu() {
    loadLayout(kLayout);
    onClick("Close_Button", [this] { closeForGood(); })->setPressedActionEnabled(true);
    onClick("Member_Button", [this] { onMembers(); });
    onClick("Temple_Button", [this] { openTemple(); });
    onClick("Other_Button", [this] { onOtherFamilies(); });
    hideTempleForIosChannel8("family_request_disable_11");

    listen("Upgrade_FamilyInfo", [this] { redraw(); });
    // The first draw takes what the store already holds; a later "Upgrade_FamilyInfo" draws again
    // through the listener above.
    redraw();
    listen("Upgrade_Family", [this] { onUpgraded(); });
    listen("Announcement_Change", [this] { onAnnouncementChanged(); });
    listen("Declaration_Change", [this] { onDeclarationChanged(); });
    listen("Dissolve_Family", [this] { onDissolved(); });
    // This listener has a list of its own so that onApply() can drop it while the other events
    // stay heard. A departure closes the screen from inside the callback, so a reference is held
    // until onOperated() has returned.
    operateListener_.add("Operate_Family", [this] {
        engine::RefPtr<engine::Node> keep(this);
        onOperated();
    });
    listen("Remove_Tips", [this] { onRemoveTips(); });
}

void Family_Member_InfoLayer::close() {
    // This list is the layer's own, so it is emptied here and not left to the base class.
    operateListener_.removeAll();
    FamilyMineTab::close();
}

bool Family_Member_InfoLayer::officer() const {
    // With no record yet the job is NoFamily, which is neither officer job, so the answer is
    // false.
    const int job = family_ ? family_->getMyJob() : familyJobType::NoFamily;
    return job == familyJobType::Family_Father || job == familyJobType::Family_Mother;
}

void Family_Member_InfoLayer::redraw() {
    FamilyItem* family = GlobalData::getInstance()->getMyFamilyItem();
    // With no record in the store the screen stays as it was, and family_ keeps the record of the
    // last redraw, on which the buttons go on acting.
    if (!family) {
        engine::log("Family_Member_InfoLayer: the store holds no own family");
        return;
    }
    // Set before drawJobButtons() below, because officer() reads the job from this record.
    family_ = family;
    if (FamilyDataHandler* h = handler()) {
        // The temple's shop reads the level and the contribution back from the handler.
        h->setMyFamilyLevel(family->getLevel());
        h->setMyContribute(family->getContribute());
        h->setNoticeChangeMsg(familyNoticeType::Announcement, family->getAnnouncement());
    }
    seek<ui::Text>("FamilyName_Label")->setString(family->getName());
    engine::Node* info = seek<engine::Node>("Info_Panel");
    seek<ui::Text>(info, "Chairman_Label")->setString(family->getChaimanName());
    seek<ui::Text>(info, "Level_Label")->setString(formatted("%d", family->getLevel()));
    seek<ui::Text>(info, "Rank_Label")->setString(formatted("%d", family->getRank()));
    seek<ui::Text>(info, "Number_Label")
        ->setString(formatted("%d/%d", family->getCurrentCount(), family->getLimitCount()));
    seek<ui::Text>(info, "Contribute_Label")->setString(formatted("%d", family->getContribute()));
    seek<ui::Text>(seek<engine::Node>("Announce_Panel"), "Announcement_Text")
        ->setString(family->getAnnouncement());
    drawLadder(*family);
    drawJobButtons(officer());
}

// Runs over all seven levels at each redraw. At level 3, buttons 1 to 3 are bright, bars 2 to 4
// are shown, boxes 1 and 2 are hidden and box 3 shows the experience.
void Family_Member_InfoLayer::drawLadder(const FamilyItem& family) {
    engine::Node* ladder = seek<engine::Node>("LevelBtn_Panel");
    const int level = family.getLevel();
    for (int i = 1; i <= kTopLevel; ++i) {
        const bool reached = i <= level;
        auto* button = seek<ui::Button>(ladder, formatted("Level_Button_%d", i));
        button->setBright(reached);
        button->setEnabled(reached);
        // The lower levels stay bright but do nothing.
        if (i == level)
            button->addClickEventListener([this](ui::Widget*) { onLevelPressed(); });
        else
            button->addClickEventListener(nullptr);
        // The bar that follows button i carries the number i + 1, so the bars run from 2 to 7 and
        // the top level has none after it.
        if (i < kTopLevel)
            seek<engine::Node>(seek<engine::Node>(ladder, formatted("Level_Bar_%d", i + 1)),
                               "Level_Bar")
                ->setVisible(reached);
        // The boxes above the current level keep what the layout gives them.
        engine::Node* box = seek<engine::Node>(ladder, formatted("Contribute_Box_%d", i));
        // After a rise from level 3 to 4 this hides box 3, which the redraw before had shown.
        if (i < level) box->setVisible(false);
        if (i != level) continue;
        box->setVisible(true);
        const int now = family.getCurExperience(), needed = family.getFullExperience();
        // A full experience of zero means that no further level is left. An experience of 120
        // reads "120/500" when 500 are needed, and "120/已满级" when the need is zero.
        seek<ui::Text>(box, "Contribute_Label")
            ->setString(needed == 0 ? formatted("%d/已满级", now)
                                    : formatted("%d/%d", now, needed));
    }
}

// The same two buttons serve officers and plain members. Only their titles are chosen here;
// onApply() and onDisband() ask officer() again at the press, so the action follows the record
// held at that moment.
void Family_Member_InfoLayer::drawJobButtons(bool lead) {
    engine::Node* info = seek<engine::Node>("Info_Panel");
    auto* apply = seek<ui::Button>(info, "Apply_Button");
    seek<engine::Sprite>(apply, "Apply_Button_Title")
        ->setSpriteFrame(lead ? "family_btntitle_apply.png" : "family_btntitle_impeach.png");
    apply->addClickEventListener([this](ui::Widget*) { onApply(); });
    auto* disband = seek<ui::Button>(info, "Disband_Button");
    seek<engine::Sprite>(disband, "Disband_Button_Title")
        ->setSpriteFrame(lead ? "family_btntitle_disband.png" : "family_btntitle_exit.png");
    disband->addClickEventListener([this](ui::Widget*) { onDisband(); });

    auto* declaration = seek<ui::Button>("Declaration_Button");
    // Set at each redraw, so a change of job shows or hides the editor's button.
    declaration->setVisible(lead);
    declaration->addClickEventListener([this](ui::Widget*) {
        auto editor = Family_Declaration_Layer::create();
        addChild(editor);
        declaration_ = editor.get();
    });
    auto* announce = seek<ui::Button>(seek<engine::Node>("Announce_Panel"), "Announce_Button");
    announce->setVisible(lead);
    announce->addClickEventListener([this](ui::Widget*) {
        auto editor = Family_AnnounceLayer::create();
        addChild(editor);
        announce_ = editor.get();
    });
}

void Family_Member_InfoLayer::onLevelPressed() {
    if (!family_) return;
    // The job is checked before the level, so a plain member hears about the job even at the top
    // level.
    if (!officer()) {
        showRichTips(tipsType::System, "只有族长和副族长可升级家族");
        return;
    }
    // The ladder leaves the current level's button active at level 7 too, so an officer's press
    // there ends in a message and opens no popup.
    if (family_->getLevel() >= kTopLevel) {
        showRichTips(tipsType::System, "已满级");
        return;
    }
    auto popup = Family_Upgrade_Layer::create(*family_);
    addChild(popup);
    upgrade_ = popup.get();
}

void Family_Member_InfoLayer::onApply() {
    if (!family_) return;
    if (officer()) {
        if (FamilyDataHandler* h = handler()) h->requestApplyerList();
        // The review hears the operations' answers from now on.
        operateListener_.removeAll();
        addChild(Family_Apply_ListLayer::create());
        return;
    }
    // The chairman's id is copied into the callback when the dialog opens, so a redraw behind the
    // dialog does not change whom the request names.
    confirm(
        "family_btntitle_impeach.png",
        "族长七天内没登陆即可进行弹劾(弹劾成功您将成为族长)，是否弹劾族长",
        [chairman = family_->getChairmanId()] {
            if (FamilyDataHandler* h = handler()) h->requestImpeachChairman(chairman);
        },
        Operation::Impeach);
}

void Family_Member_InfoLayer::onDisband() {
    if (!family_) return;
    if (officer()) {
        // A dissolution is answered by "Dissolve_Family" and not by "Operate_Family", so it
        // registers no operation to wait for.
        confirm(
            "family_subtitle_disband.png", "是否确定解散家族(一旦解散将无法恢复)？",
            [] {
                if (FamilyDataHandler* h = handler()) h->requestDissolveFamily();
            },
            Operation::None);
        return;
    }
    confirm(
        "family_subtitle_exit.png", "请问是否退出家族？",
        [] {
            if (FamilyDataHandler* h = handler()) h->requestExitFamily();
        },
        Operation::Leave);
}

void Family_Member_InfoLayer::confirm(const char* title, const std::string& msg,
                                      std::function<void()> enter, Operation opens) {
    auto dialog = Family_MessageBox_Layer::create(title, msg, std::move(enter));
    addChild(dialog);
    dialog_ = dialog.get();
    // dialogOperation_ describes the dialog now open, while pending_ outlives it. If the
    // impeachment dialog is followed by the dissolve dialog, pending_ stays Impeach and
    // dialogOperation_ becomes None, so the impeachment's answer leaves the dissolve dialog open.
    dialogOperation_ = opens;
    // The dissolve dialog leaves the pending operation as it was.
    if (opens != Operation::None) pending_ = opens;
}

void Family_Member_InfoLayer::onMembers() {
    // The member tab draws on "Update_MemberList", so its list is asked for with the opening.
    if (FamilyDataHandler* h = handler()) h->requestGetFamilyMemberList();
    handOver(Family_Member_ListLayer::create());
}

void Family_Member_InfoLayer::onOtherFamilies() {
    if (FamilyDataHandler* h = handler()) h->requestGetAllFamilyInfo();
    auto directory = Family_List_AllLayer::create();
    directory->setFamilyListType(familyListType::Joined);
    directory->createLayerMenu();
    // The directory opens on top as a child and this tab stays beneath it, whereas onMembers()
    // hands over to the next tab.
    addChild(directory);
}

void Family_Member_InfoLayer::onUpgraded() {
    showRichTips(tipsType::System, "升级成功");
    closeIfOpen(upgrade_);
    // The event itself changes no figure on the screen, so the family is asked for anew.
    if (FamilyDataHandler* h = handler()) h->requestOpenFamily();
}

void Family_Member_InfoLayer::onAnnouncementChanged() {
    showRichTips(tipsType::System, "修改成功");
    closeIfOpen(announce_);
    // Only the label is rewritten, from the text the handler holds; family_ is not touched.
    if (FamilyDataHandler* h = handler())
        seek<ui::Text>(seek<engine::Node>("Announce_Panel"), "Announcement_Text")
            ->setString(h->getChangeNoticeMsgByType(familyNoticeType::Announcement));
}

void Family_Member_InfoLayer::onDeclarationChanged() {
    showRichTips(tipsType::System, "修改成功");
    // No label of this screen shows the declaration, so there is no text to rewrite.
    closeIfOpen(declaration_);
}

void Family_Member_InfoLayer::onDissolved() {
    showRichTips(tipsType::System, "家族已解散");
    closeForGood();
}

// pending_ starts as None, and an answer heard in that state does nothing.
void Family_Member_InfoLayer::onOperated() {
    if (pending_ == Operation::Impeach) {
        showRichTips(tipsType::System, "弹劾成功");
        if (dialogOperation_ == Operation::Impeach) closeIfOpen(dialog_);
        if (FamilyDataHandler* h = handler()) h->requestOpenFamily();
    } else if (pending_ == Operation::Leave) {
        showRichTips(tipsType::System, "已退出家族");
        closeForGood();
    }
}

void Family_Member_InfoLayer::onRemoveTips() {
    // Any family dialog raises it on closing; only a dialog of this screen that has gone is
    // forgotten.
    if (engine::Node* dialog = dialog_.get(); dialog && !dialog->getParent()) dialog_.reset();
}

}  // namespace mora
