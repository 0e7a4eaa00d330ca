/*
 * Serves the buySoul request: a role pays the tokens and gems its kind of draw costs, the souls go
 * into its bag and an extra award may come with them. The handler passes draw to changeRole, which
 * gives it the role's record and state; draw returns 0 or an error code and notes in Drawn what
 * the answer must report. The answer is then built from the changed sheet and from Drawn. Draws
 * share one random generator, so their results depend on the draws before them.
 */
#include "server/game/soul/SoulDrawFeature.h"

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/equip/EquipRules.h"
#include "server/game/role/RoleProgress.h"
#include "server/game/role/ToolsBag.h"
#include "server/game/role/Wallet.h"
#include "server/game/soul/SoulTables.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr const char* kBag = "soulBag";
constexpr int kTools = 1;
// For an extra that is not a tool, id 1 credits gems and any other id gold.
constexpr int kGem = 1;
// Keeps this feature's draws apart from the fights' and the other features' of the same seed.
constexpr uint64_t kSeedMix = 0xd6e8feb86659fd93ULL;

}  // namespace

SoulDrawFeature::SoulDrawFeature(const GameContext& context)
    : GameFeature(context), random_(context.fightSeed ^ kSeedMix) {
    std::string error;
    // A table that fails to load doesn't stop the server: table_ stays empty and later draws are
    // answered with eREC_DictNotFound.
    table_ = SoulDrawTable::load(context.configDir, error);
    if (!table_)
        ServerLog::warn("the soul draw table is unusable (" + error + "); no soul can be drawn");
}

void SoulDrawFeature::registerRequests(RequestRouter& router) {
    router.add("buySoul", RequestRouter::Needs::Role, this, &SoulDrawFeature::buySoul);
}

void SoulDrawFeature::buySoul(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto buyType = args.integer("buyType", 1, 4);
    RoleSheet sheet;
    Drawn drawn;
    Answer answer(request.seq);
    // The callback dereferences buyType, so it may run only when args.ok() holds, which is why
    // that result is passed along.
    const int code = changeRole(*connection, sheet, args.ok(), [&](json& record, json& state) {
        return draw(record, state, static_cast<int>(*buyType), drawn);
    });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    answer.change(kBag, sheet.state.at(kBag));
    if (drawn.toolsChanged) answer.change("tools", sheet.state.at("tools"));
    // The merge carries what the draw paid or credited in the record, such as gems and gold.
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.change("buySoulIds", drawn.soulIds);
    // Set without a "Get_Item" of its own: an open tools card or gift panel would take it
    // for theirs, and a draw without extras must not show the items of an earlier event.
    answer.change("message", {{"key", "Get_Item"}, {"text", drawn.award}});
    answer.event("Buy_Soul").event("Update_Soul");
    if (drawn.toolsChanged) answer.event("Update_Tools");
    answer.event("Update_Role").event("Update_Main");
    reply(connection, answer);
}

int SoulDrawFeature::draw(json& record, json& state, int buyType, Drawn& out) {
    const SoulTables* souls = ctx_.config.equipment().souls();
    if (!table_ || !souls) return eREC_DictNotFound;
    const SoulDrawTable::Draw* kind = table_->draw(buyType);
    if (!kind) return eREC_DictNotFound;
    json& bag = EquipRules::list(state, kBag);
    // Room is checked before anything is paid: with a capacity of 50 and 45 held, a draw of 10
    // gives 55 and is refused with tokens and gems untouched.
    if (static_cast<int64_t>(bag.size()) + kind->souls >
        StoredJson::integer(record, "soulCapacity"))
        return eREC_SoulDrawNoRoom;
    if (kind->tokens > 0) {
        if (!ToolsBag::spend(state, kSoulToken, kind->tokens)) return eREC_SoulTokenShort;
        out.toolsChanged = true;
    }
    if (kind->gems > 0 && !Wallet::spendGems(record, kind->gems, Wallet::now(ctx_)))
        return eREC_NotEnoughGem;
    for (int i = 0; i < kind->souls; ++i) {
        const SoulTables::Kind* soulKind = souls->kind(table_->drawSoul(*kind, random_));
        if (!soulKind) return eREC_SoulUnknown;
        json rand, basic;
        SoulTables::roll(*soulKind, random_, rand, basic);
        const int64_t serverId = ctx_.storage.nextSoulServerId();
        bag.push_back({{"serverId", serverId},
                       {"soulId", soulKind->id},
                       {"slot", 0},
                       {"level", 0},
                       {"exp", 0},
                       {"soulGrade", 0},
                       {"rand", std::move(rand)},
                       {"basic", std::move(basic)},
                       {"blood", 0}});
        // Each id is followed by a comma, the last one too: 71 and 72 give "71,72,".
        out.soulIds += std::to_string(serverId) + ",";
    }
    // The extra is drawn after the souls from the same generator, so moving it would change the
    // results a given seed yields.
    if (auto extra = table_->drawExtra(*kind, random_)) credit(record, state, *extra, out);
    return 0;
}

void SoulDrawFeature::credit(json& record, json& state, const mshared::AwardEntry& extra,
                             Drawn& out) const {
    if (extra.type == kTools) {
        ToolsBag::add(state, extra.id, extra.count);
        out.toolsChanged = true;
    } else {
        RoleProgress::addCount(record, extra.id == kGem ? "gem" : "gold", extra.count);
    }
    // Two tools of id 1024 give "1#1024|2". A draw without an extra doesn't get here, and award
    // stays as it was.
    out.award = std::to_string(extra.type) + "#" + std::to_string(extra.id) + "|" +
                std::to_string(extra.count);
}

}  // namespace mserver
