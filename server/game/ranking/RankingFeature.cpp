/*
 * Answers a ranking request with up to twenty rows of one of three boards. The kind in the request
 * picks the source: storage sorted by level or by power, or the arena ladder, each for this game
 * server. The rows then take one common shape under the same key, so the client reads all boards
 * alike.
 */
#include "server/game/ranking/RankingFeature.h"

#include "server/game/StoredJson.h"
#include "server/game/arena/ArenaLadder.h"
#include "server/net/ArgReader.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr int kRankingRows = 20;

}  // namespace

void RankingFeature::registerRequests(RequestRouter& router) {
    router.add("getRankingList", RequestRouter::Needs::User, this, &RankingFeature::getRankingList);
}

void RankingFeature::getRankingList(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto kind = args.integer("kind", 1, 3);
    Answer answer(request.seq);
    // A missing kind or one outside 1 to 3 ends here, which is why kind can be dereferenced below.
    if (!args.ok()) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }
    // The level and power boards list players only; the arena board is the ladder's top,
    // the computer's gladiators included. Ties go by role id, so a board keeps its order.
    const bool arena = *kind == 3;
    const std::vector<RoleRow> top =
        arena
            ? ArenaLadder(ctx_.storage, ctx_.info.serverId).top(kRankingRows)
            : ctx_.storage.topRoles(ctx_.info.serverId,
                                    *kind == 1 ? RoleOrder::Level : RoleOrder::Power, kRankingRows);
    json rows = json::array();
    int position = 0;
    for (const auto& role : top) {
        json record = StoredJson::object(role.record);
        ++position;
        // Level and power rows are numbered 1, 2, 3 as they come, even when tied, while an arena
        // row carries its stored rank.
        rows.push_back({{"ranking", arena ? role.arenaRank : position},
                        {"roleId", role.roleId},
                        {"name", role.name},
                        {"level", role.level},
                        {"occupation", StoredJson::integer(record, "occupation")},
                        {"sex", StoredJson::integer(record, "sex")},
                        {"power", role.power},
                        {"exp", StoredJson::integer(record, "exp")}});
    }
    answer.change("gladiators", std::move(rows));
    reply(connection, answer.event("Ranking_List"));
}

}  // namespace mserver
