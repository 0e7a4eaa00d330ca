#pragma once
// The chat feature's data handler (mora::chatHandler). It polls the server for chat every
// 5 s, turns the store's world and system lists into ready lines of runs at every
// "Get_Chat_Msg" (the system messages, coded as fields joined by bars, into sentences),
// tells the chat screens ("Update_Chat_Whole"), sends the player's world messages and gives
// the hub's ticker the last message. Names and texts that came from players always become
// runs of their own: nothing of theirs is read as a format or as markup.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"
#include "native/moraui/RichItemText.h"
#include "src/DataHandler.h"

namespace mora {

class ChatDataHandler : public DataHandler {
public:
    using Element = engine::RefPtr<moraui::RichItemText>;
    using Line = std::vector<Element>;

    enum chatType : int { PUBLIC_NOTICE = 1, WORLD_NOTICE = 2, SYSTEM_NOTICE = 3 };
    struct NameColors {
        engine::Color4B myself, other, vip;
    };

    static constexpr float kPollInterval = 5.f;
    static constexpr const char* kFontName = "Helvetica";
    static constexpr float fontSize = 22;
    static constexpr int kOutLineWidth = 2;
    static constexpr int kLinkLineWidth = 2;

    static constexpr NameColors nameColor{engine::Color4B(0x54, 0x2d, 0xbe, 0xff),
                                          engine::Color4B(0x00, 0x68, 0xc0, 0xff),
                                          engine::Color4B(0xff, 0xe1, 0x3d, 0xff)};
    static constexpr engine::Color4B outLineColor{0x00, 0x00, 0x00, 0xff};
    static constexpr engine::Color4B commonColor{0xff, 0xff, 0xff, 0xff};
    static constexpr engine::Color4B systemCommonColor{0xff, 0xff, 0xff, 0xff};
    static constexpr engine::Color4B systemNameColor{0x57, 0xbe, 0x86, 0xff};
    static constexpr engine::Color4B systemValueColor{0xf5, 0x02, 0x02, 0xff};
    static constexpr engine::Color4B systemSpecialColor{0xff, 0xe1, 0x3d, 0xff};

    // Title and title colour of a message type; nothing outside 1 to 3.
    static std::optional<std::string_view> chatTypeName(int type);
    static std::optional<engine::Color4B> chatTypeColor(int type);

    static ChatDataHandler* getInstance();
    static void destroyInstance();

    // One poll timer at most: a start while it runs adds none. Log-out stops it.
    void startTickSchedule();
    void stopTickSchedule();
    bool isPolling() const;
    void requestGetChatMsg();
    // A world message, the text as the player typed it.
    void requestSendChatMsg(const std::string& text);

    const std::vector<Line>& getChatWorldElementList() const { return chatWholeList; }
    const std::vector<Line>& getChatSystemElementList() const { return chatSystemList; }

    // The store's last chat item as (sender name, raw text), when there is one of a type
    // above 0.
    std::optional<std::pair<std::string, std::string>> getLastMsgWord() const;
    // The same item as the hub's ticker shows it: a world message as (sender name, text),
    // any other as ("系统", the sentence the system channel shows for it, as plain text);
    // nothing when the item gives no words (a hidden kind, an unknown one).
    std::optional<std::pair<std::string, std::string>> getTickerWord() const;
    static constexpr const char* kTickerSystemName = "系统";

    void clearChatMsgList();
    void addChatWorldMsg(int type, int roleId, const std::string& name, int vipLevel,
                         const std::string& text);
    void addChatSystemMsg(int type, const std::string& text, int roleId);
    // Appends the sentence of a coded system text to the line (kind 7 empties the line).
    static void handleSystemMsg(Line& line, const std::string& text, int roleId);

    // Empty texts for an id without a template or map.
    static std::string getEquipNameById(int id);
    // Chat carries a stored map id plus one.
    static std::string getMapNameById(int id);
    // The fields of a coded system text, cut at every bar.
    static std::vector<std::string> splitSystemMsg(std::string_view text);

private:
    ChatDataHandler();
    ~ChatDataHandler() override;
    void onChatMsg();

    engine::TimerHandle tickSchedule = 0;
    std::vector<Line> chatWholeList;
    std::vector<Line> chatSystemList;
};

}  // namespace mora
