/*
 * Draws a scrolling list of families and lets the player apply to one. createLayerMenu loads the
 * layout and binds the buttons; drawRows then builds one row per family, tagged with its row
 * number. A click sends that number with the join request, and when the answer arrives
 * onJoinFamily uses it to find the row again and change its button. Row numbers and ranks are
 * separate: the rank is what the player sees, the row number is what ties an answer to its button.
 */
#include "src/game/family/FamilyDirectoryLayer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "src/Formatted.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/Family_Create_Layer.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// A button's background frame and title sprite, kept as a pair so that both change together.
struct ButtonLook {
    const char* frame;
    const char* title;
};
constexpr ButtonLook kFull{"family_red_btn.png", "family_btntitle_full.png"};
constexpr ButtonLook kApplied{"package_red_normal.png", "family_btntitle_cancel.png"};
constexpr ButtonLook kOpen{"package_green_normal.png", "family_btntitle_request.png"};
constexpr ButtonLook kJustApplied{"filter_blue_select.png", "family_btntitle_cancel.png"};

}  // namespace

// May return nullptr, so callers check the result before each use.
FamilyDataHandler* FamilyDirectoryLayer::handler() {
    return familyHandler.get();
}

void FamilyDirectoryLayer::createLayerMenu() {
    loadLayout(layoutName());
    // The list is looked up after loadLayout, which brings in the widgets, and before bindRows, so
    // that code run from there can already use listView_.
    listView_ = seek<ui::ListView>("Family_ListView");
    onClick(closeButtonName(), [this] { close(); })->setPressedActionEnabled(true);
    onClick(switchButtonName(), [this] { onSwitch(); });
    onClick("Create_Button", [this] { addChild(Family_Create_Layer::create()); });
    bindRows();
    listen("Join_Family", [this] { onJoinFamily(); });
    listen("Create_Family", [this] { onCreateFamily(); });
}

// The job in a list entry is the player's own standing with that family, so a proposer has an
// application pending there.
bool FamilyDirectoryLayer::hasApplied(const FamilyListEntry& entry) const {
    return entry.job == familyJobType::Family_Proposer;
}

void FamilyDirectoryLayer::drawRows(const FamilyList& families) {
    // Old rows go first, so numbering can restart at 1 without two rows sharing a tag.
    listView_->removeAllItems();
    int rowNumber = 1;
    for (const auto& entry : families) {
        listView_->pushBackCustomItem(makeRow(*entry, rowNumber).get());
        ++rowNumber;
    }
}

// Returns nullptr when no row carries the number, for instance after a redraw with fewer families.
engine::Node* FamilyDirectoryLayer::rowWithTag(int rowNumber) const {
    for (const auto& item : listView_->getItems())
        if (item->getTag() == rowNumber) return item.get();
    return nullptr;
}

engine::RefPtr<engine::Node> FamilyDirectoryLayer::makeRow(const FamilyListEntry& entry,
                                                           int rowNumber) {
    const float width = listView_->getContentSize().width;
    auto row = ui::LayoutReader::load(kNodeLayout, engine::Size(width, kRowHeight));
    // The tag is the row's place in this list, not its rank, and rowWithTag depends on it.
    row->setTag(rowNumber);
    seek<engine::Node>(row.get(), "Main_Panel")->setContentSize(engine::Size(width, kRowHeight));

    auto* badge = seek<engine::Sprite>(row.get(), "Ranking_Sprite");
    auto* number = seek<ui::TextAtlas>(row.get(), "Number_Label");
    // Ranks 1 to 3 show a medal sprite and the others a number; just one of the two is visible,
    // and only that one is filled. Rank 2 loads main_ranking_No2.png, rank 4 prints 4.
    const bool medal = entry.rank >= 1 && entry.rank <= 3;
    badge->setVisible(medal);
    number->setVisible(!medal);
    if (medal)
        badge->setSpriteFrame(formatted("main_ranking_No%d.png", entry.rank));
    else
        number->setString(formatted("%d", entry.rank));

    seek<ui::Text>(row.get(), "FamilyName_Label")->setString(entry.name);
    seek<ui::Text>(row.get(), "ChairmanName_Label")->setString(entry.chairmanName);
    seek<ui::Text>(row.get(), "Level_Label")->setString(formatted("Lv:%d", entry.level));
    seek<ui::Text>(row.get(), "Count_Label")
        ->setString(formatted("%d/%d", entry.curMemberCount, entry.fullMemberCount));
    seek<ui::Text>(seek<engine::Node>(row.get(), "Declaration_Box"), "Declaration_Text")
        ->setString("宣言:" + entry.declaration);

    // In a list of type Joined a fixed title replaces the button, which is then neither styled nor
    // given a click listener.
    const bool joined = listType_ == familyListType::Joined;
    seek<engine::Node>(row.get(), "Unoperate_Title")->setVisible(joined);
    seek<engine::Node>(row.get(), "Request_Button")->setVisible(!joined);
    if (!joined) showJoinButton(row.get(), entry, rowNumber);
    return row;
}

void FamilyDirectoryLayer::showJoinButton(engine::Node* row, const FamilyListEntry& entry,
                                          int rowNumber) {
    auto* button = seek<ui::Button>(row, "Request_Button");
    const bool full = entry.curMemberCount >= entry.fullMemberCount;
    // Full takes precedence: a family with 30 of 30 members shows the full look even if the player
    // has applied there.
    const bool applied = !full && hasApplied(entry);
    const ButtonLook look = full ? kFull : applied ? kApplied : kOpen;
    setButtonLook(button, look.frame, look.title);
    // Returning here leaves the button without a listener, so a click on a full or already applied
    // row sends nothing.
    if (full || applied) return;
    button->setPressedActionEnabled(true);
    // The row had room when it was drawn; the server decides the rest.
    button->addClickEventListener([familyId = entry.id, rowNumber](ui::Widget*) {
        if (FamilyDataHandler* family = handler()) family->requestJoinFamily(familyId, rowNumber);
    });
}

void FamilyDirectoryLayer::setButtonLook(ui::Button* button, const std::string& frame,
                                         const std::string& title) {
    // The same frame serves all three textures, so a state change does not swap the picture.
    button->loadTextures(frame, frame, frame);
    seek<engine::Sprite>(button, "Request_Btn_Title")->setSpriteFrame(title);
}

void FamilyDirectoryLayer::onJoinFamily() {
    FamilyDataHandler* family = handler();
    if (!family) return;
    auto joinTag = family->getJoinTag();
    if (!joinTag) return;
    showRichTips(tipsType::System, "申请成功");
    // The tag passed in is the handler's own last join tag, so setHadJoinTag matches it and also
    // records that request's family id.
    family->setHadJoinTag(*joinTag);
    // The record above is kept even if the row is no longer in the list; only the button change
    // depends on finding it.
    if (engine::Node* row = rowWithTag(*joinTag))
        setButtonLook(seek<ui::Button>(row, "Request_Button"), kJustApplied.frame,
                      kJustApplied.title);
}

void FamilyDirectoryLayer::onCreateFamily() {
    showRichTips(tipsType::System, "创建成功");
    // Asks for the player's family right after its creation, then closes this layer, since the
    // directory has served its purpose.
    if (FamilyDataHandler* family = handler()) family->requestOpenFamily();
    close();
}

}  // namespace mora
