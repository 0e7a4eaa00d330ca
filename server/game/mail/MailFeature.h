#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/game/GameFeature.h"
#include "server/game/giftcode/GiftAward.h"
#include "server/game/mail/MailStore.h"

namespace mserver {

class ArenaFeature;
class FightRandom;
class FightService;

// The mails of a game server's roles.
// - openMail lists the role's mails not taken yet, newest first, and lowers its new-mail
//   flag; a new mail raises it, and an online recipient is told at once.
// - getMail takes a mail's contents: an award's gems, gold, pieces (if the bag has room) and
//   tools, which the client adds to its bag itself; a revenge pair's piece, the winner's once
//   its day has passed unless the loser revenged, the loser's after a revenge won; a PK
//   mail's piece at once.
// - revengeFight fights the winner of a revenge pair, within its day and its three fights,
//   paced and answered as an arena fight; a win marks both mails revenged.
// Outcomes of other features become mails: the arena's daily rank awards at the first entry
// or opening after the server's day changed, a piece taken by an arena win (by the chance of
// mail_rules.json), and a piece won on the PK map.
// A refusal is the error alone and changes nothing.
class MailFeature : public GameFeature {
public:
    static constexpr int64_t kRevengeSeconds = 86400;
    static constexpr int64_t kRevengeFights = 3;

    explicit MailFeature(const GameContext& context);

    void registerRequests(RequestRouter& router) override;
    void connect(GameFeatures& features) override;
    void roleEntered(RoleRow& role, bool away) override;

    // After an arena win over loserId, in the fight's transaction: by the table's chance one
    // unlocked worn piece of the loser leaves it for a revenge pair of mails. The winner's
    // record, which the fight saves, gets its new-mail flag here. True when a piece was taken;
    // the loser is then told by tellPending() once the fight is answered.
    bool arenaWin(int64_t winnerId, nlohmann::json& winnerRecord, int64_t loserId,
                  FightRandom& random);
    // What arenaWin left to tell an online loser.
    void tellPending();
    // A PK win: the piece taken from the loser (as the bags hold it) becomes the winner's PK
    // mail, naming the loser and the city. In the caller's transaction, with the loser's loss;
    // tell the winner once it is committed.
    void pkWin(int64_t winnerId, const nlohmann::json& piece, const std::string& loserName,
               int city);
    // Tells an online role that a mail arrived.
    void tellNewMail(int64_t roleId) { tell(roleId, nlohmann::json::object(), std::nullopt); }

    // The award of an attachment text in the gift codes' form, which credits it; entries of
    // no count give nothing. Empty for a text that gives nothing at all.
    static std::optional<GiftAward> awardOf(const std::string& attachments);
    // A system award mail to every role of the store (`mora-server --send-mail`). The number
    // of mails written; empty, writing none, when the attachments give nothing.
    static std::optional<int64_t> sendToAll(Storage& storage, const std::string& title,
                                            const std::string& attachments, int64_t now);

private:
    void openMail(const ConnectionPtr& connection, const Request& request);
    void getMail(const ConnectionPtr& connection, const Request& request);
    void revengeFight(const ConnectionPtr& connection, const Request& request);

    // The arena's awards of the days passed since the last ones, each recipient told but
    // the one asking; entering is the role row an entry is working on, kept in step when it
    // gets one.
    void settleArenaAwards(RoleRow* entering, int64_t asking = 0);
    // Writes the mail and raises its role's flag, in the caller's transaction.
    void post(const MailStore::Mail& mail, RoleRow* entering = nullptr);
    // Tells an online role of a new mail: the flag, and what else changed in its record.
    void tell(int64_t roleId, nlohmann::json merge, std::optional<nlohmann::json> worn);
    static nlohmann::json wire(const MailStore::Mail& mail);
    // The own mail of that id a request may act on; empty for another role's or a taken one.
    std::optional<MailStore::Mail> ownMail(const Connection& connection, int64_t mailId);
    static bool dayPassed(const MailStore::Mail& mail, int64_t now);

    MailStore mails_;
    ArenaFeature* arena_ = nullptr;
    FightService* fights_ = nullptr;
    int64_t takePercent_ = 0;  // in FightRandom::kCertain
    struct Pending {
        int64_t roleId = 0;
        nlohmann::json merge;
        nlohmann::json worn;
    };
    std::optional<Pending> pending_;
};

}  // namespace mserver
