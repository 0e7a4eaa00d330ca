/*
 * Turns the chat items held in GlobalData into coloured, partly linked runs of rich text, and
 * polls the server for new ones on a global timer. When "Get_Chat_Msg" arrives, onChatMsg throws
 * both finished lists away, rebuilds them from the store and then dispatches "Update_Chat_Whole".
 * A system item is a string of fields parted by bars, the first naming a sentence template;
 * handleSystemMsg fills it in for both lists and for the ticker. The handler is created on first
 * use and listens from then on, so nothing is collected before getInstance() has been called.
 */
#include "src/game/chat/ChatDataHandler.h"

#include <climits>

#include "engine/core/Director.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/DecimalText.h"
#include "src/DispatchEvent.h"
#include "src/LogoutSequence.h"
#include "src/MapName.h"

namespace mora {
namespace {

// Returns a reference to the pointer itself, so that getInstance can fill it and destroyInstance
// can empty it.
engine::RefPtr<ChatDataHandler>& instance() {
    static engine::RefPtr<ChatDataHandler> handler;
    return handler;
}

ChatDataHandler::Element element(int tag, engine::Color4B color, std::string text) {
    return moraui::RichItemText::create(tag, color, 255, std::move(text),
                                        ChatDataHandler::kFontName, ChatDataHandler::fontSize);
}

// The tag the chat screens read is a role id on links; every other run of a system sentence
// carries 1.
constexpr int kSentenceTag = 1;

// One run of a system sentence: where its text comes from and how it is shown.
struct Piece {
    // Picks the colour and the tag. Only Name becomes a link, tagged with the sender's role id.
    enum Role { Word, Name, Value, Special } role;
    // Literal reads text and ignores field; the other sources read field and ignore text.
    enum Source { Literal, Field, EquipName, MapName, PlusField } source;
    const char* text;
    // Field 1 is the template kind, so the sentence's own values start at 2. Literals carry 0,
    // which pieceText treats as no field.
    size_t field;  // 1-based
};

constexpr Piece word(const char* text) {
    return {Piece::Word, Piece::Literal, text, 0};
}
constexpr Piece kName{Piece::Name, Piece::Field, "", 2};

struct Template {
    std::string_view kind;
    std::vector<Piece> pieces;
};

// Built once, on first use. As an example, "3|abc|5" becomes 祝贺abc将至尊VIP提升到5级，拥有更多的尊贵特权, where abc
// is the link and 5 has the value colour.
const std::vector<Template>& templates() {
    static const std::vector<Template> table = {
        {"1",
         {word("天降鸿运，"),
          kName,
          word("在签到抽奖中获得绝世装备："),
          {Piece::Value, Piece::EquipName, "", 3}}},
        {"2",
         {word("恭喜"),
          kName,
          word("领取"),
          {Piece::Value, Piece::Literal, "首充礼包", 0},
          word("，实力直线上升，世间无敌")}},
        {"3",
         {word("祝贺"),
          kName,
          word("将至尊VIP提升到"),
          {Piece::Value, Piece::Field, "", 3},
          word("级，拥有更多的尊贵特权")}},
        {"4",
         {word("恭喜"),
          kName,
          word("将"),
          {Piece::Value, Piece::EquipName, "", 3},
          word("强化至"),
          {Piece::Special, Piece::PlusField, "", 4},
          word("，称霸江湖指日可待")}},
        {"5",
         {word("好运连连，"),
          kName,
          word("在"),
          {Piece::Value, Piece::MapName, "", 3},
          word("地图中获得绝世装备："),
          {Piece::Special, Piece::EquipName, "", 4}}},
        {"6",
         {word("天降鸿运，"),
          kName,
          word("在打开"),
          {Piece::Value, Piece::Literal, "超级宝箱", 0},
          word("中获得特殊神戒："),
          {Piece::Special, Piece::EquipName, "", 3}}},
    };
    return table;
}

// A message of this kind is dropped whole, title included. A kind that is merely unknown adds no
// runs and leaves the title standing.
constexpr std::string_view kHiddenKind = "7";

std::string pieceText(const Piece& piece, const std::vector<std::string>& fields) {
    // A message with too few fields gives empty text instead of reading past the end: "4|abc|1101"
    // has no field 4, so its last value reads just "+".
    const std::string field =
        piece.field >= 1 && piece.field <= fields.size() ? fields[piece.field - 1] : std::string();
    switch (piece.source) {
        case Piece::Literal:
            return piece.text;
        case Piece::Field:
            return field;
        case Piece::PlusField:
            return "+" + field;
        case Piece::EquipName: {
            auto id = parseDecimal<int>(field);
            // A field that is not a number gives an empty run, and the rest of the sentence is
            // still shown.
            return id ? ChatDataHandler::getEquipNameById(*id) : std::string();
        }
        case Piece::MapName: {
            auto id = parseDecimal<int>(field);
            return id ? ChatDataHandler::getMapNameById(*id) : std::string();
        }
    }
    return {};
}

// Without role data the result is empty, and an empty optional never equals an int, so no message
// is then taken for the player's own.
std::optional<int> ownRoleId() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    return role ? std::optional<int>(role->getRoleId()) : std::nullopt;
}

}  // namespace

std::optional<std::string_view> ChatDataHandler::chatTypeName(int type) {
    switch (type) {
        case PUBLIC_NOTICE:
            return "【公告】 ";
        case WORLD_NOTICE:
            return "【世界】 ";
        case SYSTEM_NOTICE:
            return "【系统】 ";
    }
    return std::nullopt;
}

// Has to cover every type that chatTypeName covers: the callers dereference this result once they
// have a title, without checking it.
std::optional<engine::Color4B> ChatDataHandler::chatTypeColor(int type) {
    switch (type) {
        case PUBLIC_NOTICE:
        case SYSTEM_NOTICE:
            return engine::Color4B(0x83, 0x00, 0x00, 0xff);
        case WORLD_NOTICE:
            return engine::Color4B(0xff, 0x87, 0x3e, 0xff);
    }
    return std::nullopt;
}

ChatDataHandler* ChatDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<ChatDataHandler>(new ChatDataHandler());
    return instance().get();
}

void ChatDataHandler::destroyInstance() {
    if (!instance()) return;
    // The timer's callback holds a plain this, so the timer must stop before the reset can free
    // the handler.
    instance()->stopTickSchedule();
    instance()->removeListeners();
    instance().reset();
}

ChatDataHandler::ChatDataHandler() {
    listen("Get_Chat_Msg", [this] { onChatMsg(); });
}

ChatDataHandler::~ChatDataHandler() {
    // After destroyInstance this does nothing, since tickSchedule is already 0.
    stopTickSchedule();
}

bool ChatDataHandler::isPolling() const {
    engine::Director* d = engine::Director::instanceIfAny();
    // A stored id does not prove that the timer runs, because log-out can stop it without clearing
    // tickSchedule. The scheduler is asked as well, and instanceIfAny is used so that the question
    // does not need a live Director.
    return tickSchedule && d && d->getScheduler().isScheduled(tickSchedule);
}

void ChatDataHandler::startTickSchedule() {
    if (isPolling()) return;
    // A handler is not a node, so the poll is a global timer; this handler or log-out stops
    // it. The first request goes out one interval after the start.
    tickSchedule = engine::Director::getInstance()->getScheduler().schedule(
        [this](float) { requestGetChatMsg(); }, nullptr, kPollInterval);
    // Registers the timer so that log-out can stop it; stopTickSchedule takes it off again.
    LogoutSequence::trackTimer(tickSchedule);
}

void ChatDataHandler::stopTickSchedule() {
    if (!tickSchedule) return;
    // Without a Director there is nothing to unschedule, but the id is still forgotten and
    // cleared.
    if (engine::Director* d = engine::Director::instanceIfAny())
        d->getScheduler().unschedule(tickSchedule);
    LogoutSequence::forgetTimer(tickSchedule);
    tickSchedule = 0;
}

void ChatDataHandler::requestGetChatMsg() {
    TranscodingSend::getInstance()->getChatWorldMsg();
}

void ChatDataHandler::requestSendChatMsg(const std::string& text) {
    TranscodingSend::getInstance()->sendChatMsg(text);
}

std::optional<std::pair<std::string, std::string>> ChatDataHandler::getLastMsgWord() const {
    const ChatItem* last = GlobalData::getInstance()->getLastChatItem();
    // Neither a missing item nor one of type 0 yields a word.
    if (!last || last->getMsgType() == 0) return std::nullopt;
    return std::make_pair(last->getName(), last->getMsg());
}

// World chat passes through as name and text. Any other type is read as a template sentence whose
// runs are joined into one string, so a hidden kind or a text matching no template yields nothing.
std::optional<std::pair<std::string, std::string>> ChatDataHandler::getTickerWord() const {
    auto word = getLastMsgWord();
    if (!word) return std::nullopt;
    // Not checked for null, since getLastMsgWord returned a value and so this item exists.
    const ChatItem* last = GlobalData::getInstance()->getLastChatItem();
    if (last->getMsgType() == WORLD_NOTICE) return word;
    Line sentence;
    handleSystemMsg(sentence, last->getMsg(), last->getSenderRoleId());
    std::string text;
    for (const Element& run : sentence) text += run->getText();
    if (text.empty()) return std::nullopt;
    return std::make_pair(std::string(kTickerSystemName), std::move(text));
}

void ChatDataHandler::clearChatMsgList() {
    chatWholeList.clear();
    chatSystemList.clear();
}

void ChatDataHandler::addChatWorldMsg(int type, int roleId, const std::string& name, int vipLevel,
                                      const std::string& text) {
    auto title = chatTypeName(type);
    // A type without a title is dropped here, whereas addChatSystemMsg keeps it and leaves the
    // title out.
    if (!title) return;
    Line line;
    Element head = element(type, *chatTypeColor(type), std::string(*title));
    head->enableOutLine(outLineColor, kOutLineWidth);
    line.push_back(head);

    if (type == WORLD_NOTICE) {
        // For a VIP sender the colon moves from the name to an extra run: "abc: hi" becomes "abc
        // (vip3)：hi". Level 0 or below counts as no VIP.
        const bool vip = vipLevel > 0;
        Element who;
        // The player's own name gets no link line; other senders' names do.
        if (ownRoleId() == roleId) {
            who = element(roleId, nameColor.myself, vip ? "我对大家说 " : "我对大家说: ");
        } else {
            who = element(roleId, nameColor.other, name + (vip ? " " : ": "));
            who->enableLinkLine(nameColor.other, kLinkLineWidth);
        }
        who->enableOutLine(outLineColor, kOutLineWidth);
        line.push_back(who);
        if (vip)
            line.push_back(
                element(vipLevel, nameColor.vip, "(vip" + std::to_string(vipLevel) + ")："));
        line.push_back(element(type, commonColor, text));
    } else if (type == SYSTEM_NOTICE) {
        handleSystemMsg(line, text, roleId);
    } else {
        // A public notice shows its text after its title.
        line.push_back(element(kSentenceTag, commonColor, text));
    }
    // The line is empty only when handleSystemMsg has met the hidden kind and cleared the title
    // too.
    if (!line.empty()) chatWholeList.push_back(std::move(line));
}

void ChatDataHandler::addChatSystemMsg(int type, const std::string& text, int roleId) {
    Line line;
    if (auto title = chatTypeName(type)) {
        Element head = element(type, *chatTypeColor(type), std::string(*title));
        head->enableOutLine(outLineColor, kOutLineWidth);
        line.push_back(head);
    }
    handleSystemMsg(line, text, roleId);
    if (!line.empty()) chatSystemList.push_back(std::move(line));
}

// Appends to a line that may already hold a title. Empty text changes nothing, and only the hidden
// kind takes away what was there, so callers test the line for emptiness afterwards.
void ChatDataHandler::handleSystemMsg(Line& line, const std::string& text, int roleId) {
    const std::vector<std::string> fields = splitSystemMsg(text);
    if (fields.empty()) return;
    if (fields[0] == kHiddenKind) {
        line.clear();
        return;
    }
    for (const Template& t : templates()) {
        if (t.kind != fields[0]) continue;
        for (const Piece& piece : t.pieces) {
            std::string runText = pieceText(piece, fields);
            switch (piece.role) {
                case Piece::Word:
                    line.push_back(element(kSentenceTag, systemCommonColor, std::move(runText)));
                    break;
                case Piece::Name: {
                    // Tagged with the role id instead of kSentenceTag, so that the screens can
                    // tell whose link it is.
                    Element who = element(roleId, systemNameColor, std::move(runText));
                    who->enableLinkLine(systemNameColor, kLinkLineWidth);
                    line.push_back(who);
                    break;
                }
                case Piece::Value:
                    line.push_back(element(kSentenceTag, systemValueColor, std::move(runText)));
                    break;
                case Piece::Special:
                    line.push_back(element(kSentenceTag, systemSpecialColor, std::move(runText)));
                    break;
            }
        }
        return;
    }
}

// Empty fields between bars are kept, which holds the later ones in their places: "5||2" gives
// "5", "" and "2". A bar at the very end adds no field, so "3|" gives just "3", and empty text
// gives none.
std::vector<std::string> ChatDataHandler::splitSystemMsg(std::string_view text) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        const size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            break;
        }
        fields.emplace_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return fields;
}

std::string ChatDataHandler::getEquipNameById(int id) {
    const EquipItem* equip = GlobalData::getInstance()->getEquipItemInXml(id);
    return equip ? equip->getName() : std::string();
}

std::string ChatDataHandler::getMapNameById(int id) {
    // Map ids in messages are one above the index mapNameOf takes, so id 1 asks for 0. For INT_MIN
    // the subtraction would overflow, which is undefined for int, so it is answered first.
    if (id == INT_MIN) return {};
    return mapNameOf(id - 1).value_or(std::string());
}

void ChatDataHandler::onChatMsg() {
    const GlobalData* store = GlobalData::getInstance();
    // Cleared first because the loops go through the complete stored lists; without it each event
    // would add every message again.
    clearChatMsgList();
    for (int i = 0; i < store->getChatWholeListSize(); ++i)
        if (const ChatItem* item = store->getChatWholeListItem(i))
            addChatWorldMsg(item->getMsgType(), item->getSenderRoleId(), item->getName(),
                            item->getSenderVipLevel(), item->getMsg());
    for (int i = 0; i < store->getChatSystemListSize(); ++i)
        if (const ChatItem* item = store->getChatSystemListItem(i))
            addChatSystemMsg(item->getMsgType(), item->getMsg(), item->getSenderRoleId());
    // Sent after both lists are complete, so a listener never sees one rebuilt and the other still
    // empty.
    dispatchEvent("Update_Chat_Whole");
}

}  // namespace mora
