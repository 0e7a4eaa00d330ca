/*
 * Answers the three exploration requests by running a rule on the role's record and state through
 * changeRole, then building the reply from the role before and after. A run goes from start,
 * perhaps through speedUp, to collect; each of them reads it back with current(), and "finish"
 * closes it. The first two share changeState, while collect builds its own reply because it also
 * reports the award and the bag. The chosen option travels from start to collect in the role's
 * state. Without usable tables a valid start is refused, and the other two find no run.
 */
#include "server/game/exploration/ExplorationFeature.h"

#include <map>
#include <string>
#include <utility>

#include "server/ServerLog.h"
#include "server/game/StoredJson.h"
#include "server/game/giftcode/GiftAward.h"
#include "server/game/role/RoleExtend.h"
#include "server/game/role/Wallet.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

// Keeps this feature's rolls apart from the other features' of the same seed.
constexpr uint64_t kSeedMix = 0x8f1bbcdcca62c1d6ULL;
// Where the option of the running exploration is kept: the service needs it for the
// reward, the client never reads it.
constexpr const char* kStateKey = "exploration";

// The role id of a package text, which must be the connection's own.
bool ownRole(const Connection& connection, ArgReader& args) {
    // A missing id gives false just as another role's id does, so callers need one flag for both.
    auto roleId = args.integer("role_id", 1, INT64_MAX);
    return roleId && *roleId == connection.roleId;
}

// Every answer of a change: its code, the extend keys beside the record's other changes,
// then "exploration_change" (the role's redraw events follow on their own).
void addState(Answer& answer, const json& before, const json& after) {
    answer.change("roleMerge", RoleExtend::merge(before, after, {"map", "end_time", "finish"}));
}

// The rolled entries as one award string, an item rolled again adding to its first entry.
std::string awardText(const std::vector<mshared::AwardEntry>& rolled) {
    // A list searched from the front, not a map, so the items keep the order in which they were
    // first rolled.
    std::vector<std::pair<std::pair<int, int>, int64_t>> summed;
    for (const auto& entry : rolled) {
        auto it = std::find_if(summed.begin(), summed.end(), [&](const auto& s) {
            return s.first == std::make_pair(entry.type, entry.id);
        });
        if (it == summed.end())
            summed.push_back({{entry.type, entry.id}, entry.count});
        else
            it->second += entry.count;
    }
    // Each item is written as type#id|count. Rolls of 1#5 twice over, with counts 2 and 3, and 1#7
    // once with count 1 become "1#5|5,1#7|1".
    std::string text;
    for (const auto& [item, count] : summed)
        text += (text.empty() ? "" : ",") + std::to_string(item.first) + "#" +
                std::to_string(item.second) + "|" + std::to_string(count);
    return text;
}

}  // namespace

ExplorationFeature::ExplorationFeature(const GameContext& context)
    : GameFeature(context), random_(context.fightSeed ^ kSeedMix) {
    std::string error;
    // Unusable tables only disable exploring: the warning is logged and the feature still
    // registers and answers its requests.
    tables_ = ExplorationTables::load(context.configDir, error);
    if (!tables_)
        ServerLog::warn("the exploration tables are unusable (" + error +
                        "); no PK city can be explored");
}

void ExplorationFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("package:106", Needs::Role, this, &ExplorationFeature::start);
    router.add("package:107", Needs::Role, this, &ExplorationFeature::speedUp);
    router.add("package:108", Needs::Role, this, &ExplorationFeature::collect);
}

ExplorationFeature::Current ExplorationFeature::current(const json& record) const {
    Current out;
    // A "finish" of 0 is not enough for a run: the map must also name a city of the table. A run
    // in a city since taken out of the table therefore counts as none.
    if (!tables_ || RoleExtend::number(record, "finish") != 0) return out;
    // The pointer leads into tables_, which is filled once in the constructor, so it stays good
    // while a request is handled.
    out.city = tables_->city(RoleExtend::number(record, "map"));
    out.end = RoleExtend::number(record, "end_time");
    return out;
}

void ExplorationFeature::changeState(const ConnectionPtr& connection, Answer& answer, bool argsOk,
                                     const RoleRule& rule) {
    RoleSheet sheet;
    const int code = changeRole(*connection, sheet, argsOk, rule);
    // Any code but 0 is a refusal and is answered alone, without the exploration keys, since the
    // role did not change.
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    addState(answer, sheet.before, sheet.record);
    answer.event("exploration_change");
    reply(connection, answer);
}

void ExplorationFeature::start(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    const bool own = ownRole(*connection, args);
    // The rule below dereferences both values, so it may run only when the arguments were read
    // well; the flag handed to changeState guards that.
    auto mapId = args.integer("map_id", 111, 118);
    auto type = args.integer("type", 1, 3);
    Answer answer(request.seq, kStartCode);
    changeState(connection, answer, own && args.ok(), [&](json& record, json& state) {
        if (!tables_) return eREC_DictNotFound;
        // An id within 111 to 118 may still have no row in the table, so the range check above
        // does not replace this one.
        const ExplorationTables::City* city = tables_->city(*mapId);
        const ExplorationTables::Option* option = tables_->option(*type);
        if (!city || !option) return eREC_DictNotFound;
        // The time is taken once, so that the comparison, the payment and the new end all use the
        // same second.
        const Wallet::When when = Wallet::now(ctx_);
        const Current running = current(record);
        // The end itself already belongs to the waiting reward: with end 1000 the run is still on
        // at 999 and over at 1000. speedUp and collect draw the line at the same second.
        if (running.city && running.end > when.now) return eREC_ExplorationRunning;
        if (running.city) return eREC_ExplorationRewardWaiting;
        if (StoredJson::integer(record, "level") < city->level ||
            StoredJson::integer(record, "power") < city->fight)
            return eREC_ExplorationLocked;
        // Paying is the last step that can refuse, so the gems are taken only for a start that
        // goes through.
        if (!Wallet::spendGems(record, option->cost, when)) return eREC_NotEnoughGem;
        RoleExtend::set(record, "map", city->id);
        RoleExtend::set(record, "end_time", when.now + option->needTime);
        // An earlier collection left this at 1, and current() would overlook the paid run if it
        // stayed so.
        RoleExtend::set(record, "finish", 0);
        state[kStateKey] = {{"type", *type}};
        return 0;
    });
}

void ExplorationFeature::speedUp(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    const bool own = ownRole(*connection, args);
    Answer answer(request.seq, kSpeedUpCode);
    changeState(connection, answer, own && args.ok(), [&](json& record, json&) {
        const Wallet::When when = Wallet::now(ctx_);
        const Current running = current(record);
        if (!running.city || running.end <= when.now) return eREC_ExplorationNotRunning;
        // Rounds up to whole gems: 120 s left cost (120 + 119) / 120 = 1, and 121 s cost 2. The
        // check above leaves at least one second, so the price is never 0.
        const int64_t price = (running.end - when.now + kSecondsPerGem - 1) / kSecondsPerGem;
        if (!Wallet::spendGems(record, price, when)) return eREC_NotEnoughGem;
        // An end equal to now already counts as over, so the reward can be collected within the
        // same second.
        RoleExtend::set(record, "end_time", when.now);
        return 0;
    });
}

void ExplorationFeature::collect(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    const bool own = ownRole(*connection, args);
    RoleSheet sheet;
    // The rule fills these two, and the reply further down reads them once the change has been
    // accepted.
    GiftAward::Credited credited;
    std::string award;
    Answer answer(request.seq, kCollectCode);
    const int code =
        changeRole(*connection, sheet, own && args.ok(), [&](json& record, json& state) {
            const Current waiting = current(record);
            if (!waiting.city || waiting.end > Wallet::now(ctx_).now)
                return eREC_ExplorationNoReward;
            // A role that started before the option was kept explored for the first length.
            const json kept = state.value(kStateKey, json::object());
            const ExplorationTables::Option* option =
                tables_->option(kept.is_object() ? StoredJson::integer(kept, "type") : 1);
            // A kept number the table does not know falls back to the first option as well, so the
            // run can still be collected.
            if (!option) option = tables_->option(1);
            if (!option) return eREC_DictNotFound;
            // The roll is turned into text so that one string serves both the crediting and the
            // message to the client.
            award = awardText(tables_->roll(*waiting.city, *option, random_));
            std::optional<GiftAward> gift = GiftAward::parse(award);
            if (!gift) return eREC_DictDataError;
            auto none = [] { return int64_t{0}; };
            // A refused credit returns before "finish" is set, so the run keeps waiting. The
            // generator has moved on by then, and the next try rolls a new reward.
            if (std::optional<int> refused = gift->credit(record, state, none, none, credited))
                return *refused;
            RoleExtend::set(record, "finish", 1);
            state.erase(kStateKey);
            return 0;
        });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    credited.addBagChanges(answer, sheet.state);
    addState(answer, sheet.before, sheet.record);
    // Set without a "Get_Item" of its own, which an open tools card would take for its own.
    answer.change("message", {{"key", "Get_Item"}, {"text", award}});
    answer.event("Update_Exploration").event("exploration_change");
    credited.addBagEvents(answer);
    reply(connection, answer);
}

}  // namespace mserver
