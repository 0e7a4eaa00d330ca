/*
 * Turns the results of arena fights and PK wins into stored mails, and lets their owners list
 * them, take their contents or fight for a lost piece. Writing a mail goes together with raising
 * newMail in the owner's record, and pushes to online roles come after the writing. An arena win
 * creates two linked mails holding the same piece; a won revenge, or the winner's take after a
 * day, changes the state of both, so one side alone gets it. arenaWin leaves its push in pending_,
 * which tellPending sends later, so the two calls belong together in that order.
 */
#include "server/game/mail/MailFeature.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/GameFeatures.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/arena/ArenaFeature.h"
#include "server/game/equip/EquipRules.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/fight/FightFeature.h"
#include "server/game/fight/FighterBuilder.h"
#include "server/game/role/RoleAttributes.h"
#include "server/login/SessionRegistry.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "shared/mail/MailAttachments.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;
using Mail = MailStore::Mail;

constexpr auto field = StoredJson::integer;
constexpr int kTiangong = 1021;  // 天工神石
constexpr int kYinhun = 1078;    // 引魂丹

}  // namespace

// Rewrites the entries as gift code text so that GiftAward does the crediting. Three of item 1021
// and one of item 1078 become "1#1021|3,1#1078|1". Gems and gold share the prefix 4 and differ by
// the constant after it, so their itemId is not read.
std::optional<GiftAward> MailFeature::awardOf(const std::string& attachments) {
    std::string text;
    for (const auto& e : mshared::readMailAttachments(attachments)) {
        if (e.itemCount <= 0) continue;
        std::string entry;
        switch (e.itemType) {
            case mshared::MailAttachmentType::Gem:
                entry = "4#" + std::to_string(GiftAward::kGems);
                break;
            case mshared::MailAttachmentType::Money:
                entry = "4#" + std::to_string(GiftAward::kGold);
                break;
            case mshared::MailAttachmentType::Item:
                entry = "1#" + std::to_string(e.itemId);
                break;
            case mshared::MailAttachmentType::Equipment:
                entry = "2#" + std::to_string(e.itemId);
                break;
            // An entry of another type is dropped without spoiling the rest of the text.
            default:
                continue;
        }
        if (!text.empty()) text += ',';
        text += entry + "|" + std::to_string(e.itemCount);
    }
    if (text.empty()) return std::nullopt;
    return GiftAward::parse(text);
}

namespace {

// Fills in the sender's side alone; the caller still has to set roleId, kind, side and the time.
// Name and power come from the row itself, occupation and sex from the JSON record.
Mail fromRole(const RoleRow& sender) {
    const json record = StoredJson::object(sender.record);
    Mail mail;
    mail.senderId = sender.roleId;
    mail.senderName = sender.name;
    mail.senderOccupation = field(record, "occupation");
    mail.senderSex = field(record, "sex");
    mail.senderPower = sender.power;
    return mail;
}

}  // namespace

MailFeature::MailFeature(const GameContext& context)
    : GameFeature(context), mails_(context.storage.database()) {
    auto rules = StoredJson::file(context.configDir / "mail_rules.json");
    auto percent = rules ? StoredJson::findInteger(*rules, "arenaTakePercent") : std::nullopt;
    if (percent && *percent >= 0 && *percent <= 100) {
        // Multiplying before dividing keeps the precision of the integer arithmetic: 100 gives
        // exactly kCertain. A value of 0 is accepted without a warning and switches the taking off
        // in arenaWin.
        takePercent_ = *percent * FightRandom::kCertain / 100;
    } else {
        ServerLog::warn(
            "mail_rules.json has no arenaTakePercent of 0 to 100; arena wins take no piece");
    }
}

void MailFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    // Needs::Role matters to the handlers, which use connection->roleId without checking it
    // themselves.
    router.add("openMail", Needs::Role, this, &MailFeature::openMail);
    router.add("getMail", Needs::Role, this, &MailFeature::getMail);
    router.add("revengeFight", Needs::Role, this, &MailFeature::revengeFight);
}

// Either feature may be absent. Without the arena the daily settling still moves its day on but
// writes no awards; without fights, revengeFight answers with an error.
void MailFeature::connect(GameFeatures& features) {
    arena_ = features.find<ArenaFeature>();
    if (auto* fight = features.find<FightFeature>()) fights_ = &fight->fights();
}

void MailFeature::roleEntered(RoleRow& role, bool /*away*/) {
    // The row is handed over because the entry goes on working with it: a flag saved through a
    // second copy would be lost when this one is saved.
    settleArenaAwards(&role);
}

json MailFeature::wire(const Mail& mail) {
    json out = {{"mailId", mail.mailId},
                {"mailType", mail.kind},
                {"createTime", mail.createdAt},
                {"readState", mail.state},
                {"revengeType", mail.side},
                {"revengeNumber", mail.revenges},
                {"sendId", mail.senderId},
                {"sendName", mail.senderName},
                {"sendOccupation", mail.senderOccupation},
                {"sendSex", mail.senderSex},
                {"sendPower", mail.senderPower},
                {"title", mail.title}};
    // The two optional keys are left out when the mail has no such content. Attachments go out as
    // the stored text, while the piece is parsed back into an object.
    if (mail.attachments) out["accessory"] = *mail.attachments;
    if (mail.piece) out["equip"] = StoredJson::object(*mail.piece);
    return out;
}

bool MailFeature::dayPassed(const Mail& mail, int64_t now) {
    // The end is inclusive: a mail of time 1000 has passed its day at 87400, not at 87399. getMail
    // requires this for the winner and revengeFight requires the opposite, so the two periods
    // never overlap.
    return now >= mail.createdAt + kRevengeSeconds;
}

std::optional<Mail> MailFeature::ownMail(const Connection& connection, int64_t mailId) {
    auto mail = mails_.find(mailId);
    // All three cases look the same to the caller, which answers eREC_MailNotFound for each.
    if (!mail || mail->roleId != connection.roleId || mail->state == MailStore::Taken)
        return std::nullopt;
    return mail;
}

void MailFeature::post(const Mail& mail, RoleRow* entering) {
    mails_.add(mail);
    // When the recipient is the role now entering, its row in memory is changed and saved, so it
    // stays equal to the stored one. Other recipients are read afresh.
    if (entering && entering->roleId == mail.roleId) {
        json record = StoredJson::object(entering->record);
        record["newMail"] = 1;
        entering->record = record.dump();
        ctx_.storage.saveRole(*entering);
        return;
    }
    auto row = ctx_.storage.findRoleById(mail.roleId);
    // The mail stays written even if its role has no row; there is just no flag to raise.
    if (!row) return;
    json record = StoredJson::object(row->record);
    record["newMail"] = 1;
    row->record = record.dump();
    ctx_.storage.saveRole(*row);
}

void MailFeature::tell(int64_t roleId, json merge, std::optional<json> worn) {
    auto row = ctx_.storage.findRoleById(roleId);
    if (!row) return;
    auto online = ctx_.sessions.connectionOf(row->userId, row->roleId);
    // An offline role misses nothing, as the flag is already in its saved record.
    if (!online) return;
    Answer push(0);
    if (worn) push.change("wearEquip", std::move(*worn));
    // Callers with nothing else to report pass an empty object, so the flag is then the whole
    // merge.
    merge["newMail"] = 1;
    push.change("roleMerge", std::move(merge));
    // Moving the value out above does not empty the optional, so this test still tells whether
    // worn pieces were sent.
    if (worn) push.event("Update_Wear").event("Update_Equip");
    reply(online, push.event("Update_Role").event("Update_Main"));
}

void MailFeature::settleArenaAwards(RoleRow* entering, int64_t asking) {
    const int serverId = ctx_.info.serverId;
    const int64_t now = ctx_.clock();
    const int64_t today = ctx_.battle.daily.day(now);
    std::vector<int64_t> told;
    // Opened before the last day is read, so the check, the mails and the new day belong to one
    // transaction. A return before the commit has written nothing.
    Database::Transaction tx(ctx_.storage.database());
    const auto last = mails_.arenaDay(serverId);
    // Using >= rather than == means that a clock set back pays nothing again.
    if (last && *last >= today) return;
    // A server's first day has no day change behind it.
    if (last && arena_ && arena_->bands()) {
        const int64_t lowest = ctx_.storage.lowestArenaRank(serverId);
        for (const RoleRow& role : ctx_.storage.arenaRanks(serverId, 1, lowest)) {
            if (arena_->isGladiator(role.roleId)) continue;
            const auto band = arena_->bands()->of(role.arenaRank);
            std::vector<mshared::MailAttachment> award;
            if (band.gems > 0) award.push_back({mshared::MailAttachmentType::Gem, 1, band.gems});
            if (band.tiangong > 0)
                award.push_back({mshared::MailAttachmentType::Item, kTiangong, band.tiangong});
            if (band.yinhun > 0)
                award.push_back({mshared::MailAttachmentType::Item, kYinhun, band.yinhun});
            // A band with no positive count makes no mail, rather than an empty one.
            if (award.empty()) continue;
            Mail mail;
            mail.roleId = role.roleId;
            mail.kind = MailStore::ArenaAward;
            mail.createdAt = now;
            // An arena award's title is the bare rank as a number, such as "5".
            mail.title = std::to_string(role.arenaRank);
            mail.attachments = mshared::writeMailAttachments(award);
            post(mail, entering);
            // The entering role has the flag in its row, and the asking role is about to receive
            // its mail list, so neither needs a push.
            const bool own = (entering && entering->roleId == role.roleId) || role.roleId == asking;
            if (!own) told.push_back(role.roleId);
        }
    }
    // Stored even when no award was written, on the first day or without bands, so that day is not
    // paid later.
    mails_.setArenaDay(serverId, today);
    tx.commit();
    // Pushes wait for the commit, so a client that reacts by opening its mails finds them stored.
    for (int64_t roleId : told) tell(roleId, json::object(), std::nullopt);
}

bool MailFeature::arenaWin(int64_t winnerId, json& winnerRecord, int64_t loserId,
                           FightRandom& random) {
    // A share of 0 returns before drawing, so it uses up no random number.
    if (takePercent_ <= 0 || !random.chance(takePercent_)) return false;
    auto winner = ctx_.storage.findRoleById(winnerId);
    auto loser = ctx_.storage.findRoleById(loserId);
    if (!winner || !loser) return false;
    json record = StoredJson::object(loser->record);
    json state = StoredJson::object(loser->state);
    // Copied before the piece goes, so that the later comparison includes each attribute the
    // recomputing changed.
    const json before = record;
    // A reference into state: erasing from it below changes the state that is recomputed and
    // saved.
    json& worn = EquipRules::list(state, "wearEquip");
    std::vector<size_t> unlocked;
    for (size_t i = 0; i < worn.size(); ++i)
        if (field(worn[i], "locked") == 0 && field(worn[i], "serverId") > 0) unlocked.push_back(i);
    if (unlocked.empty()) return false;
    // The draw picks among the unlocked pieces and is then mapped back to a worn index. With four
    // worn and the second locked, unlocked is {0, 2, 3}, and a draw of 1 gives index 2.
    const size_t at =
        unlocked[static_cast<size_t>(random.between(0, static_cast<int64_t>(unlocked.size()) - 1))];
    // Copied out first, since the erase destroys the element.
    json piece = worn[at];
    worn.erase(worn.begin() + static_cast<std::ptrdiff_t>(at));
    piece["slot"] = 0;
    // Has to follow the erase, so that the attributes no longer count the piece; level and power
    // are then copied from the record to the row's own fields.
    RoleAttributes::recompute(record, state, ctx_.config.equipment());
    record["newMail"] = 1;
    loser->record = record.dump();
    loser->state = state.dump();
    loser->level = field(record, "level");
    loser->power = field(record, "power");
    ctx_.storage.saveRole(*loser);

    const int64_t now = ctx_.clock();
    // The winner's row as the fight found it names the winner to the loser; the record the
    // fight saves carries the flag.
    Mail won = fromRole(*loser);
    // This mail shows the loser's power after the loss, as the row was updated above.
    won.roleId = winnerId;
    won.kind = MailStore::ArenaRevenge;
    won.side = MailStore::Winner;
    won.createdAt = now;
    won.piece = piece.dump();
    Mail lost = fromRole(*winner);
    // The power comes from the record the fight holds, which may be newer than the stored row.
    lost.senderPower = field(winnerRecord, "power");
    lost.roleId = loserId;
    lost.kind = MailStore::ArenaRevenge;
    lost.side = MailStore::Loser;
    lost.createdAt = now;
    lost.piece = piece.dump();
    // The two inserts may run in either order, but each id still lands in its own parameter. post
    // is not used because the loser's row is already saved with its flag and the fight saves the
    // winner's.
    mails_.pair(mails_.add(won), mails_.add(lost));
    winnerRecord["newMail"] = 1;
    // There is one slot, so a second win before tellPending would replace this message.
    pending_ = Pending{loserId, RoleMerge::between(before, record), state["wearEquip"]};
    return true;
}

void MailFeature::tellPending() {
    if (!pending_) return;
    Pending pending = std::move(*pending_);
    // Emptied before telling, so a repeated call sends nothing.
    pending_.reset();
    tell(pending.roleId, std::move(pending.merge), std::move(pending.worn));
}

void MailFeature::pkWin(int64_t winnerId, const json& piece, const std::string& loserName,
                        int city) {
    Mail mail;
    mail.roleId = winnerId;
    mail.kind = MailStore::PkDrop;
    mail.createdAt = ctx_.clock();
    mail.senderName = loserName;
    // A PK mail's title is the city number as text. Of the sender it holds just the name, so
    // senderId keeps its default.
    mail.title = std::to_string(city);
    json kept = piece;
    kept["slot"] = 0;
    mail.piece = kept.dump();
    post(mail);
}

std::optional<int64_t> MailFeature::sendToAll(Storage& storage, const std::string& title,
                                              const std::string& attachments, int64_t now) {
    // Checked before anything is written, so an attachment text that gives nothing leaves the
    // store unchanged.
    if (!awardOf(attachments)) return std::nullopt;
    MailStore mails(storage.database());
    Database::Transaction tx(storage.database());
    std::vector<int64_t> roles;
    // Rows with gladiator set get no mail and are not counted. The ids are collected first, so the
    // loop does not rewrite roles while still stepping through them.
    auto st = storage.database().prepare("SELECT role_id FROM roles WHERE gladiator = 0");
    while (st.step()) roles.push_back(st.columnInt(0));
    for (int64_t roleId : roles) {
        Mail mail;
        mail.roleId = roleId;
        mail.kind = MailStore::SystemAward;
        mail.createdAt = now;
        mail.title = title;
        mail.attachments = attachments;
        mails.add(mail);
        auto row = storage.findRoleById(roleId);
        json record = StoredJson::object(row->record);
        record["newMail"] = 1;
        row->record = record.dump();
        storage.saveRole(*row);
    }
    tx.commit();
    return static_cast<int64_t>(roles.size());
}

void MailFeature::openMail(const ConnectionPtr& connection, const Request& request) {
    // Runs before the list is read, so today's award is in it, and the flag it raises is lowered
    // again below.
    settleArenaAwards(nullptr, connection->roleId);
    RoleSheet sheet;
    std::vector<Mail> list;
    changeRole(*connection, sheet, true, [&](json& record, json&) {
        record["newMail"] = 0;
        list = mails_.untaken(connection->roleId);
        return 0;
    });
    json mails = json::array();
    for (const Mail& mail : list) mails.push_back(wire(mail));
    Answer answer(request.seq);
    json merge = RoleMerge::between(sheet.before, sheet.record);
    // With the flag already at 0 the records do not differ, and the answer carries the list
    // without role changes or their events.
    const bool changed = !merge.empty();
    if (changed) answer.change("roleMerge", std::move(merge));
    answer.change("mailList", std::move(mails));
    if (changed) answer.event("Update_Role").event("Update_Main");
    reply(connection, answer.event("Open_Mail"));
}

void MailFeature::getMail(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto mailId = args.integer("mailId", 1, INT32_MAX);
    const int64_t now = ctx_.clock();
    std::optional<GiftAward> award;
    GiftAward::Credited credited;
    std::optional<json> piece;  // a fight mail's piece put into the bag
    RoleSheet sheet;
    // The lambda reads *mailId, so it must not run when args.ok() is false. It returns 0 to accept
    // or an error code to refuse.
    const int code = changeRole(*connection, sheet, args.ok(), [&](json& record, json& state) {
        auto mail = ownMail(*connection, *mailId);
        if (!mail) return eREC_MailNotFound;
        if (mail->kind == MailStore::ArenaRevenge) {
            if (mail->side == MailStore::Winner) {
                // A revenged winner's mail is still listed but can no longer be taken; the loser's
                // side is the reverse and can be taken only once revenged.
                if (mail->state == MailStore::Revenged) return eREC_MailNotFound;
                if (!dayPassed(*mail, now)) return eREC_MailTooEarly;
            } else if (mail->state != MailStore::Revenged) {
                return eREC_MailNotFound;
            }
        }
        if (mail->kind == MailStore::ArenaRevenge || mail->kind == MailStore::PkDrop) {
            if (mail->piece) {
                json& bag = EquipRules::list(state, "equipBag");
                // A bag of 50 with a capacity of 50 is refused, one of 49 takes the piece. Checked
                // before the push, so a refusal leaves the bag as it was.
                if (static_cast<int64_t>(bag.size()) >= field(record, "packageCapacity"))
                    return eREC_MailBagFull;
                json kept = StoredJson::object(*mail->piece);
                kept["slot"] = 0;
                bag.push_back(kept);
                piece = std::move(kept);
            }
        } else if (mail->attachments && (award = awardOf(*mail->attachments))) {
            const auto refused = award->credit(
                record, state, [&] { return ctx_.storage.nextEquipServerId(); },
                [&] { return ctx_.storage.nextSoulServerId(); }, credited);
            // A full equipment bag is reported with the mail's own code; other refusals pass
            // through as they are.
            if (refused) return *refused == eREC_EquipmentBagFull ? eREC_MailBagFull : *refused;
        }
        // Comes after every refusal, so a mail that could not be taken stays available for another
        // try.
        mails_.setState(mail->mailId, MailStore::Taken);
        // The winner's take ends the pair: the loss can no longer be revenged.
        if (mail->kind == MailStore::ArenaRevenge && mail->side == MailStore::Winner &&
            mail->pairId)
            mails_.setState(mail->pairId, MailStore::Taken);
        return 0;
    });
    if (code) return reply(connection, Answer(request.seq).error(code));

    Answer answer(request.seq);
    answer.change("rewardMailId", *mailId);
    json merge = RoleMerge::between(sheet.before, sheet.record);
    if (!merge.empty()) answer.change("roleMerge", merge);
    // The client adds a mail's tools to its bag itself, so no stack goes out.
    GiftAward::Credited sent = credited;
    sent.tools.clear();
    sent.addBagChanges(answer, sheet.state);
    if (piece) answer.change("equipMerge", json::array({*piece}));
    answer.event("Get_Mail");
    if (award) award->addItemMessages(credited, sheet.state, answer);
    if (piece)
        answer.event("Get_Item_Msg", "2#" + std::to_string(field(*piece, "serverId")) + "|1");
    credited.addBagEvents(answer);
    if (piece) answer.event("Update_Equip");
    if (!merge.empty()) answer.event("Update_Role").event("Update_Main");
    reply(connection, answer);
}

void MailFeature::revengeFight(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto mailId = args.integer("mailId", 1, INT32_MAX);
    if (!args.ok()) return reply(connection, Answer(request.seq).error(eREC_InvalidParameter));
    if (!fights_) return reply(connection, Answer(request.seq).error(eREC_DictDataError));
    // These checks refuse early, before a fighter is built; the ones that can change meanwhile,
    // state and count, are repeated in pay.
    auto mail = ownMail(*connection, *mailId);
    if (!mail || mail->kind != MailStore::ArenaRevenge || mail->side != MailStore::Loser ||
        mail->state == MailStore::Revenged)
        return reply(connection, Answer(request.seq).error(eREC_MailNotFound));
    if (dayPassed(*mail, ctx_.clock()))
        return reply(connection, Answer(request.seq).error(eREC_MailRevengeOver));
    if (mail->revenges >= kRevengeFights)
        return reply(connection, Answer(request.seq).error(eREC_MailRevengeUsedUp));
    // The loser's mail was made from the winner's row, so its sender is the foe to fight.
    auto winner = ctx_.storage.findRoleById(mail->senderId);
    if (!winner) return reply(connection, Answer(request.seq).error(eREC_MailNotFound));

    const int64_t id = mail->mailId;
    const int64_t pairId = mail->pairId;
    FightService::FoeFight fight;
    // Built from the winner's present record and state, not from those at the time of the lost
    // fight.
    fight.enemies.push_back(FighterBuilder::fromRole(
        StoredJson::object(winner->record), StoredJson::object(winner->state), ctx_.battle.rules));
    fight.pay = [this, id](json&, json&) {
        // Read again in the fight's transaction, so two revenges cannot both pass.
        auto now = mails_.find(id);
        if (!now || now->state == MailStore::Taken || now->state == MailStore::Revenged)
            return eREC_MailNotFound;
        if (now->revenges >= kRevengeFights) return eREC_MailRevengeUsedUp;
        // Counted here and not in won, so the count does not depend on winning. A count of 2
        // passes and becomes 3, and the next attempt is refused.
        mails_.setRevenges(id, now->revenges + 1);
        return 0;
    };
    fight.won = [this, id, pairId](json&, json&, FightRandom&, Drops::Loot&) {
        // Marking both opens the loser's mail to getMail and closes the winner's. A pairId of 0
        // means there is no partner to mark.
        mails_.setState(id, MailStore::Revenged);
        if (pairId) mails_.setState(pairId, MailStore::Revenged);
    };
    reply(connection, fights_->foeFight(connection->roleId, request, fight));
}

}  // namespace mserver
