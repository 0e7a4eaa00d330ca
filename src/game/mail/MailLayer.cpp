/*
 * Shows the mails as a list of rows, one layout per kind: arena fights won or lost, PK map drops,
 * and awards with a strip of attachments. Opening the layer registers its listeners; each
 * MailList_Set then rebuilds the rows from the data handler's list, and a Get_Mail answer asks for
 * that list again. The revenge rows run countdowns that write to labels inside the rows, so the
 * timers are stopped before rows are removed or the layer closes. Buttons either send a take
 * through the handler, open a card, or hand a revenge fight to the main scene.
 */
#include "src/game/mail/MailLayer.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "native/mail/MailItem.h"
#include "native/store/GlobalData.h"
#include "src/CountdownText.h"
#include "src/DecimalText.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/LocalCalendar.h"
#include "src/game/MainScene.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/effect/Effect.h"
#include "src/game/equip/EquipTipsLayer.h"
#include "src/game/mail/MailDataHandler.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

namespace {

constexpr engine::Color3B kWhite{255, 255, 255};
constexpr const char* kFontName = "Helvetica";
constexpr float kFontSize = 20;

// tm counts years from 1900 and months from 0, so tm_year 130 with tm_mon 0 prints as 2030/01.
std::string creationDate(long long epoch) {
    const std::tm t = LocalCalendar::fields(epoch);
    return formatted("%04d/%02d/%02d  %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                     t.tm_hour, t.tm_min, t.tm_sec);
}

// A quality without a colour of its own falls back to white.
engine::Color3B qualityColor(int quality) {
    const auto color = colorType(quality);
    return color ? engine::Color3B{color->r, color->g, color->b} : kWhite;
}

bool revenged(const MailItem& mail) {
    return mail.getRead_state() == MailReadState::REVENGEED;
}

}  // namespace

// The seconds left of a revenge row and what shows them.
struct MailLayer::Countdown {
    // Can start at or below zero for an old mail; show() then goes straight to the end text.
    long long secondsLeft = 0;
    // Plain pointers into the row: the timer that uses them must be cancelled before the row is
    // removed.
    ui::Text* label = nullptr;
    ui::Text* revengeLabel = nullptr;  // a loser row's fights-left label
    const char* title = "";
    const char* endText = "";
    // Set by show() alone and read by the revenge button, so what a tap allows matches what the
    // label last displayed.
    bool running = false;

    // Once the time is up, both labels are overwritten, including a fights-left text written
    // earlier.
    void show() {
        running = secondsLeft > 0;
        if (!running) {
            label->setString(endText);
            if (revengeLabel) revengeLabel->setString("复仇时间结束");
            return;
        }
        label->setString(std::string(title) + " " + countdownText(secondsLeft));
    }
};

engine::RefPtr<MailLayer> MailLayer::create() {
    engine::RefPtr<MailLayer> layer(new MailLayer());
    layer->createLayerMenu();
    return layer;
}

void MailLayer::createLayerMenu() {
    dataHandler = MailDataHandler::getInstance();
    loadLayout(kLayout);
    onClick("Back_Button", [this] { clear(); });
    list_ = seek<ui::ListView>("Mail_ListView");
    listen("Get_Item_Msg",
           [] { showReceivedItem(GlobalData::getInstance()->getMessage("Get_Item_Msg")); });
    // The countdowns stop at once, but the old rows stay on screen until MailList_Set brings the
    // new list.
    listen("Get_Mail", [this] {
        cancelCountdowns();
        dataHandler->requestOpenMail();
    });
    listen("MailList_Set", [this] { showRows(); });
}

void MailLayer::clear() {
    cancelCountdowns();
    close();
}

// Used before each rebuild and on closing. Clearing the handles after stopping them leaves the
// vector ready for the next set of rows.
void MailLayer::cancelCountdowns() {
    for (engine::TimerHandle& handle : tickScheduleList) stopTracked(handle);
    tickScheduleList.clear();
}

// Joins the coloured pieces into one label whose content size equals its text, so that callers can
// centre it by that size. Tags number the pieces from 1.
engine::RefPtr<ui::RichText> MailLayer::createRichLabelByElementList(
    const std::vector<TextPiece>& pieces) {
    auto label = ui::RichText::create();
    int tag = 0;
    for (const TextPiece& piece : pieces) {
        ui::RichElement element;
        element.tag = ++tag;
        element.color = piece.color;
        element.opacity = 255;
        element.text = piece.text;
        element.fontName = kFontName;
        element.fontSize = kFontSize;
        label->pushBackElement(element);
    }
    // The text is formatted before its natural size is read; adapting to the content is then
    // switched off so that the explicit size set below is the one that counts.
    label->formatText();
    const engine::Size size = label->getNaturalSize();
    label->ignoreContentAdaptWithSize(false);
    label->setContentSize(size);
    return label;
}

void MailLayer::showRows() {
    // Must come before removeAllItems: the timers write through plain label pointers into the rows
    // that are about to go.
    cancelCountdowns();
    list_->removeAllItems();
    const auto& mails = dataHandler->getMailList();
    for (size_t i = 0; i < mails.size(); ++i) {
        // The position counts from 1 over the whole mail list, skipped mails included, so position
        // - 1 is always the index in the handler's list and not the row number on screen.
        auto row = buildRow(*mails[i], static_cast<int>(i) + 1);
        if (!row) continue;
        // The list lays out its items by their size: the row's box gives it.
        const engine::Size size =
            seek<engine::Sprite>(row.get(), "Background_Sprite")->getContentSize();
        // The loaded row is a plain node, so a widget of the same size wraps it to become a list
        // item. Both have their origin at the lower left, which makes the row fill its holder.
        auto holder = ui::Widget::create();
        holder->setContentSize(size);
        holder->setAnchorPoint(engine::Vec2(0, 0));
        row->setPosition(engine::Vec2(0, 0));
        holder->addChild(row.get());
        list_->pushBackCustomItem(holder.get());
    }
}

// Chooses the row by mail type; a null result means the mail gets no row.
engine::RefPtr<engine::Node> MailLayer::buildRow(MailItem& mail, int position) {
    switch (mail.getMail_Type()) {
        case MailType::ARENA_REVENGE: {
            // Both arena rows read the piece without checking it again, so a mail with no piece,
            // or with a negative server id, is dropped here.
            if (!mail.getEquip() || mail.getEquip()->getServerId() < 0) return nullptr;
            if (mail.getArenaRevengeType() == ArenaRevengeType::Winner)
                return buildWinnerRow(mail, position);
            if (mail.getArenaRevengeType() == ArenaRevengeType::Loser)
                return buildLoserRow(mail, position);
            return nullptr;
        }
        case MailType::PKMAPDROPEQUIP:
            return buildPkRow(mail, position);
        default:
            return buildAwardRow(mail);
    }
}

namespace {

// The intro line centred in the row's box.
void placeIntro(engine::Node* row, const std::vector<MailLayer::TextPiece>& pieces) {
    if (pieces.empty()) return;
    auto label = MailLayer::createRichLabelByElementList(pieces);
    // The box takes on the label's size first, and the label is then centred on that new size.
    auto* box = engine::ui::seek<engine::Node>(row, "RichLabel_Layout");
    box->setContentSize(label->getContentSize());
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(
        engine::Vec2(box->getContentSize().width / 2, box->getContentSize().height / 2));
    box->addChild(label.get());
}

std::vector<MailLayer::TextPiece> fightIntro(const MailItem& mail, const char* lead,
                                             const char* middle) {
    // A missing piece gives an empty name in the colour of quality 0, so the line can be built
    // without one.
    const EquipItem* piece = mail.getEquip();
    return {
        {lead, kWhite},
        {mail.getSendName(), battleColorTable.enemy},
        {middle, kWhite},
        {piece ? piece->getName() : std::string(), qualityColor(piece ? piece->getColor() : 0)}};
}

}  // namespace

// Requires a mail with a piece: the pointer is used unchecked, and buildRow or buildPkRow has
// tested it before the call.
void MailLayer::showEquip(engine::Node* row, MailItem& mail, int position) {
    const EquipItem* piece = mail.getEquip();
    // The picture is named by the last three digits of the id without leading zeros: 12034 gives
    // "34.png". The quality frame below is padded to two digits, so 5 gives "05.png".
    seek<engine::Sprite>(row, "Equip_Sprite")
        ->setSpriteFrame(formatted("%d.png", piece->getEquipId() % 1000));
    seek<engine::Sprite>(row, "Color_Sprite")
        ->setSpriteFrame(formatted("%02d.png", piece->getColor()));
    auto* button = seek<ui::Button>(row, "Equip_Button");
    button->setEnabled(true);
    // The callback belongs to a button inside this layer; a weak pointer avoids a cycle that would
    // keep the layer alive, and a tap after it is gone does nothing.
    engine::WeakPtr<MailLayer> self(this);
    const int region = piece->getRegion();
    const int level = piece->getStrengthenLevel();
    button->addClickEventListener([self, region, level, position](ui::Widget*) {
        MailLayer* box = self.get();
        if (!box) return;
        auto card = EquipTipsLayer::create();
        box->addChild(card.get());
        // The card takes an index from 0, so position 3 is passed as 2.
        card->createLayerMenu(0, region, EquipTipsMode::InMail, level, position - 1);
    });
}

// Whether a tap sends is fixed when the row is built. With sends false the button still accepts
// taps but requests nothing; a new list answer rebuilds the row with the current state.
void MailLayer::takeOnTap(engine::Node* row, const MailItem& mail, bool sends) {
    const int mailId = mail.getMail_id();
    // The callback holds its own reference, so the handler outlives destroyInstance() for as long
    // as the button exists.
    engine::RefPtr<MailDataHandler> handler = dataHandler;
    seek<ui::Button>(row, "Get_Button")
        ->addClickEventListener([handler, mailId, sends](ui::Widget*) {
            if (sends) handler->requestGetItemInMail(mailId);
        });
}

std::shared_ptr<MailLayer::Countdown> MailLayer::startCountdown(engine::Node* row,
                                                                const MailItem& mail,
                                                                const char* title,
                                                                const char* endText,
                                                                ui::Text* fightsLeft) {
    // Shared between the timer and, on a lost fight's row, the revenge button, which reads running
    // at the moment of the tap.
    auto countdown = std::make_shared<Countdown>();
    // Counted from the creation of the mail, not from the opening of the screen: a mail made 100
    // seconds ago has kRevengeSeconds - 100 left.
    countdown->secondsLeft = mail.getCreat_time() + kRevengeSeconds - LocalCalendar::now();
    countdown->label = seek<ui::Text>(row, "Time_Label");
    countdown->revengeLabel = fightsLeft;
    countdown->title = title;
    countdown->endText = endText;
    // Drawn at once, so the label does not show the layout's text for the first second.
    countdown->show();
    // The handle goes into tickScheduleList because cancelCountdowns() stops only what is listed
    // there.
    tickScheduleList.push_back(repeatTracked(
        [countdown](float) {
            // Draws first, then counts down: a tick that finds 1 still shows the time and leaves
            // 0, and the next tick shows the end text. After that the timer goes on, without
            // effect on the result, until it is cancelled.
            countdown->show();
            --countdown->secondsLeft;
        },
        1.f));
    return countdown;
}

// The row of a fight the player won. Once the mail is marked as revenged, the Lose_Sprite mark
// appears and the take button sends nothing; the two always go together.
engine::RefPtr<engine::Node> MailLayer::buildWinnerRow(MailItem& mail, int position) {
    auto row = ui::LayoutReader::load(kWinnerLayout);
    placeIntro(row.get(), fightIntro(mail, "您在竞技场中战胜 ", " 天降鸿福获得 "));
    showEquip(row.get(), mail, position);
    seek<engine::Sprite>(row.get(), "Lose_Sprite")->setVisible(revenged(mail));
    takeOnTap(row.get(), mail, !revenged(mail));
    startCountdown(row.get(), mail, "领取倒计时:", "可领取", nullptr);
    return row;
}

// The row of a fight the player lost. It adds the opponent's picture, name and power, and its
// button either takes the piece back or starts a revenge fight, as onRevengeButton decides.
engine::RefPtr<engine::Node> MailLayer::buildLoserRow(MailItem& mail, int position) {
    auto row = ui::LayoutReader::load(kLoserLayout);
    placeIntro(row.get(), fightIntro(mail, "您在竞技场中被 ", " 所打败，掉落 "));
    showEquip(row.get(), mail, position);
    const int job = mail.getSend_Occupation();
    // Without an image name for this job and sex, the sprite keeps the picture from the layout;
    // the job title below works the same way.
    if (auto head = getHeadImageName(job, mail.getSend_Sex()))
        seek<engine::Sprite>(row.get(), "Head_Sprite")->setSpriteFrame(*head);
    if (auto title = getEquipTitleName(job))
        seek<engine::Sprite>(row.get(), "Job_Title")->setSpriteFrame(*title);
    seek<ui::Text>(row.get(), "Name_Label")->setString(mail.getSendName());
    seek<ui::Text>(row.get(), "Power_Label")->setString(formatted("%d", mail.getSend_Power()));
    auto* head = seek<ui::Button>(row.get(), "Head_Button");
    head->setEnabled(true);
    engine::WeakPtr<MailLayer> self(this);
    // Only the sender's id is copied, so opening the player's card does not depend on the mail
    // still being in the list.
    const int senderId = mail.getSend_id();
    head->addClickEventListener([self, senderId](ui::Widget*) {
        if (MailLayer* box = self.get()) PlayerLayer::openFor(box, senderId);
    });

    auto* fightsLeft = seek<ui::Text>(row.get(), "RevengeNumber_Label");
    auto* buttonTitle = seek<engine::Sprite>(row.get(), "Get_Button_Title");
    if (revenged(mail)) {
        fightsLeft->setString("复仇成功");
        buttonTitle->setSpriteFrame("mail_get_subtitle.png");
    } else {
        // Never shows less than zero, even when more fights are recorded than kRevengeFights
        // allows.
        fightsLeft->setString(
            formatted("可复仇次数:%d", std::max(0, kRevengeFights - mail.getArenaRevengeNumber())));
        buttonTitle->setSpriteFrame("mail_getback_subtitle.png");
    }
    // Comes after the label has its first text, because startCountdown draws at once: on an
    // expired mail it replaces that text with the end of the revenge time, and the other order
    // would undo this.
    auto countdown = startCountdown(row.get(), mail, "复仇倒计时:", "复仇时间结束", fightsLeft);

    // Keeps the mail alive for the callback, since the handler empties its list on each new answer
    // while this row may still be on screen.
    engine::RefPtr<MailItem> held(&mail);
    seek<ui::Button>(row.get(), "Get_Button")
        ->addClickEventListener([self, held, countdown](ui::Widget*) {
            if (MailLayer* box = self.get()) box->onRevengeButton(*held, *countdown);
        });
    return row;
}

// A mail already marked as revenged is simply taken, whatever its countdown says. Otherwise a
// fight needs both a try left and time left.
void MailLayer::onRevengeButton(const MailItem& mail, const Countdown& countdown) {
    if (revenged(mail)) {
        dataHandler->requestGetItemInMail(mail.getMail_id());
        return;
    }
    if (kRevengeFights - mail.getArenaRevengeNumber() > 0 && countdown.running) {
        // The id is stored in the handler because this layer closes before the fight request is
        // sent.
        dataHandler->setRevengeFightId(mail.getMail_id());
        // The parent is looked up before clear(), while the layer is still attached. Under a
        // parent other than MainScene the flag is not set, but the layer closes all the same.
        if (auto* hub = dynamic_cast<MainScene*>(getParent())) hub->setRevengeFight(true);
        clear();
    } else if (countdown.running) {
        // Time is left here, so only the number of fights can have stopped it. With the time over,
        // the last branch answers, whether or not fights remain.
        showRichTips(tipsType::System, "复仇次数不足");
    } else {
        showRichTips(tipsType::System, "复仇时间结束");
    }
}

// Unlike the arena rows, this one is built even without a usable piece; it then leaves out the
// intro line and the piece and shows only the date and the button.
engine::RefPtr<engine::Node> MailLayer::buildPkRow(MailItem& mail, int position) {
    auto row = ui::LayoutReader::load(kPkLayout);
    const EquipItem* piece = mail.getEquip();
    const bool holdsPiece = piece && piece->getServerId() >= 0;
    if (holdsPiece) {
        placeIntro(row.get(), fightIntro(mail, "您在PK地图中战胜 ", " 获得 "));
        showEquip(row.get(), mail, position);
    }
    seek<ui::Text>(row.get(), "Time_Label")
        ->setString(formatted("获胜时间: %s", creationDate(mail.getCreat_time()).c_str()));
    takeOnTap(row.get(), mail, !revenged(mail));
    return row;
}

// Also receives the mail types that buildRow does not name. For those the title is set to empty
// and the intro is skipped, while the attachments and the button stay.
engine::RefPtr<engine::Node> MailLayer::buildAwardRow(MailItem& mail) {
    auto row = ui::LayoutReader::load(kAwardLayout);
    std::string title;
    std::string intro;
    if (mail.getMail_Type() == MailType::SYSTEM_GIVE_AWARD) {
        title = "系统补偿奖励";
        intro = "系统补偿奖励如下： ";
    } else if (mail.getMail_Type() == MailType::ARENA_AWARD) {
        // The mail's title carries the rank as a number: "12" reads as rank 12 in the intro, and a
        // text that is not a number reads as 0.
        title = "竞技排行奖励";
        intro = formatted("您在竞技场中排名第%d名,获得奖励如下:",
                          parseDecimal(mail.getTitle()).value_or(0));
    }
    seek<ui::Text>(row.get(), "Title_Label")->setString(title);
    if (!intro.empty()) placeIntro(row.get(), {{intro, kWhite}});
    seek<ui::Text>(row.get(), "Time_Label")
        ->setString(formatted("发放时间: %s", creationDate(mail.getCreat_time()).c_str()));
    fillAttachments(seek<ui::ListView>(row.get(), "Item_ListView"), mail);
    // Award mails send on every tap, as their read state plays no part here.
    takeOnTap(row.get(), mail, true);
    return row;
}

// Draws one cell per attachment. Reading the entries also stores them in the handler under the
// mail's id, and that is what onGetMail later credits to the bag; without this call a take would
// add no tools.
void MailLayer::fillAttachments(ui::ListView* list, MailItem& mail) {
    // A drag that starts on the strip scrolls the mail list.
    list->setSwallowTouches(false);
    // A mail without an attachment text leaves the strip empty and stores nothing in the handler.
    if (!mail.getAccessoryList()) return;
    GlobalData* store = GlobalData::getInstance();
    engine::WeakPtr<MailLayer> self(this);
    for (const MailAttachment& entry :
         dataHandler->getMailItemList(mail.getMail_id(), *mail.getAccessoryList())) {
        auto cell = ui::Button::create(kCellFrame, kCellFrame);
        cell->setAnchorPoint(engine::Vec2(0, 0));
        // The cells lie on top of the strip, so they have to let touches through as well for a
        // drag to reach the mail list.
        cell->setSwallowTouches(false);
        auto node = ui::LayoutReader::load(kRewardItemLayout);
        cell->addChild(node.get());
        auto* icon = seek<engine::Sprite>(node.get(), "Tools_Sprite");
        auto* frame = seek<engine::Sprite>(node.get(), "Color_Sprite");
        // The icon is named by the id for each kind of entry; only the frame depends on the type.
        icon->setSpriteFrame(formatted("%d.png", entry.itemId));
        seek<ui::Text>(node.get(), "Number_Label")->setString(formatted("%d", entry.itemCount));
        switch (entry.itemType) {
            case rewardItemType::MAIL_ITEM: {
                const ToolsItem* tools = store->getToolsItemInXml(entry.itemId);
                // Tools missing from the table keep their icon and count but get no frame and no
                // tap, since there is no quality to read and no card to fill.
                if (!tools) {
                    frame->setVisible(false);
                    break;
                }
                frame->setSpriteFrame(formatted("%02d.png", tools->getQuality()));
                // Only the highest frame used here, quality 5, gets the glow, placed on the icon.
                if (tools->getQuality() == 5) itemEffect(icon);
                const int toolsId = entry.itemId;
                // Only tools cells open a card; money and gem cells have fixed frames, 04 and 05,
                // and no listener.
                cell->addClickEventListener([self, toolsId](ui::Widget*) {
                    MailLayer* box = self.get();
                    if (!box) return;
                    auto card = ToolsTipsLayer::create();
                    box->addChild(card.get());
                    card->createLayerMenu(toolsId, true);
                });
                break;
            }
            case rewardItemType::MAIL_MONEY:
                frame->setSpriteFrame(formatted("%02d.png", 4));
                break;
            case rewardItemType::MAIL_GEM:
                frame->setSpriteFrame(formatted("%02d.png", 5));
                break;
            default:
                // An entry of another type still gets a cell with icon and count, just without a
                // frame.
                frame->setVisible(false);
                break;
        }
        list->pushBackCustomItem(cell.get());
    }
}

}  // namespace mora
