#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "server/game/GameContext.h"
#include "server/game/RequestRouter.h"
#include "server/net/Answer.h"
#include "server/storage/Storage.h"

namespace mserver {

class Connection;
class GameFeatures;

// One feature of a game server (roles, skills, fights, chat...): it adds its requests to the
// router and owns their rules and tables. The hooks let a feature take part in what others
// do with a role; each runs for every feature, in the order of the feature list.
class GameFeature {
public:
    explicit GameFeature(const GameContext& context) : ctx_(context) {}
    virtual ~GameFeature() = default;
    GameFeature(const GameFeature&) = delete;
    GameFeature& operator=(const GameFeature&) = delete;

    virtual void registerRequests(RequestRouter& router) = 0;
    // Once every feature of the server exists: a feature that listens to another finds it here.
    virtual void connect(GameFeatures& /*features*/) {}

    // A new role's first record, before it is saved in the creation's transaction.
    virtual void roleCreated(RoleRow& /*role*/) {}
    // A role enters; what a feature changes in the row is saved by the feature and goes out
    // with the entering answer. away is false when the entry takes over a session that still
    // played the role: the role has not been away in between.
    virtual void roleEntered(RoleRow& /*role*/, bool /*away*/) {}
    // The role goes to the client (entering, creation): a feature adds the changes of its
    // own that the hub reads, after the role record and its bags.
    virtual void roleLoaded(const RoleRow& /*role*/, Answer& /*answer*/) {}
    // The connection closes; its user and role slots still hold what it played.
    virtual void sessionLeft(const Connection& /*connection*/) {}
    // A role record is about to be saved with what a rule changed in it and its state: a
    // feature that keeps a figure of its own in the record (a badge flag) updates it here.
    virtual void recordChanging(nlohmann::json& /*record*/, const nlohmann::json& /*state*/) {}

    // Set by the feature list before connect().
    void attach(GameFeatures& features) { all_ = &features; }

protected:
    using ConnectionPtr = std::shared_ptr<Connection>;

    static void reply(const ConnectionPtr& connection, const Answer& answer);
    // The row of the connection's role, for a request routed as needing one.
    RoleRow requireRole(const Connection& connection) const;

    // A role read for a rule that changes it: the row, the record as it was read, and the
    // record and state as the rule left them.
    struct RoleSheet {
        RoleRow row;
        nlohmann::json before;
        nlohmann::json record;
        nlohmann::json state;
    };
    // Returns 0 after changing the record and state, or the refusal's code having changed
    // nothing.
    using RoleRule = std::function<int(nlohmann::json& record, nlohmann::json& state)>;
    // Reads the connection's role into the sheet and runs the rule on it in one transaction,
    // saving the role when the rule gives 0. On a refusal (bad arguments: 2009) the sheet
    // keeps the role as stored and the error code is returned.
    int changeRole(const Connection& connection, RoleSheet& sheet, bool argsOk,
                   const RoleRule& rule);

    const GameContext& ctx_;
    // The server's whole feature list, for the hooks a rule's save runs.
    GameFeatures* all_ = nullptr;
};

}  // namespace mserver
