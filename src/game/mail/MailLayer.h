#pragma once
// The mailbox: one row per mail of the handler's list, by kind (a won or lost arena fight
// with its revenge countdown, a PK win, an award with its attachment cells), each with its
// take or revenge button. The rows come with "MailList_Set" and are built again at every
// list answer; a take asks for the list again. Starting a revenge hands it to the hub, which
// must be the mailbox's parent, and closes the mailbox.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"
#include "src/ScreenLayer.h"

namespace engine::ui {
class ListView;
class RichText;
class Text;
}  // namespace engine::ui

namespace mora {

class MailDataHandler;
class MailItem;

class MailLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/mail/MailScene";
    static constexpr const char* kWinnerLayout = "ui/mail/MailWinerNode";
    static constexpr const char* kLoserLayout = "ui/mail/MailLoserNode";
    static constexpr const char* kPkLayout = "ui/mail/MailPKNode";
    static constexpr const char* kAwardLayout = "ui/mail/MailNode";
    static constexpr const char* kRewardItemLayout = "ui/mail/RewardItemNode";
    static constexpr const char* kCellFrame = "role_equip_button.png";
    static constexpr int kRevengeFights = 3;
    static constexpr long long kRevengeSeconds = 86400;

    // One run of an intro line.
    struct TextPiece {
        std::string text;
        engine::Color3B color;
    };

    static engine::RefPtr<MailLayer> create();
    void createLayerMenu();
    // Closes the mailbox: its own listeners and countdowns go, then the mailbox itself.
    void clear();
    // The pieces as one rich-text label of the engine, sized to its one-line extent.
    static engine::RefPtr<engine::ui::RichText> createRichLabelByElementList(
        const std::vector<TextPiece>& pieces);

    // The countdown timers of the rows shown.
    std::vector<engine::TimerHandle> tickScheduleList;

protected:
    MailLayer() = default;

private:
    struct Countdown;

    void showRows();
    void cancelCountdowns();
    engine::RefPtr<engine::Node> buildRow(MailItem& mail, int position);
    engine::RefPtr<engine::Node> buildWinnerRow(MailItem& mail, int position);
    engine::RefPtr<engine::Node> buildLoserRow(MailItem& mail, int position);
    engine::RefPtr<engine::Node> buildPkRow(MailItem& mail, int position);
    engine::RefPtr<engine::Node> buildAwardRow(MailItem& mail);
    void showEquip(engine::Node* row, MailItem& mail, int position);
    void fillAttachments(engine::ui::ListView* list, MailItem& mail);
    // The row's take button: the take of the mail when sends, else nothing.
    void takeOnTap(engine::Node* row, const MailItem& mail, bool sends);
    // The row's countdown shown at once and then every second; fightsLeft is a loser row's.
    std::shared_ptr<Countdown> startCountdown(engine::Node* row, const MailItem& mail,
                                              const char* title, const char* endText,
                                              engine::ui::Text* fightsLeft);
    void onRevengeButton(const MailItem& mail, const Countdown& countdown);

    engine::RefPtr<MailDataHandler> dataHandler;
    engine::ui::ListView* list_ = nullptr;
};

}  // namespace mora
