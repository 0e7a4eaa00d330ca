#pragma once

#include "server/game/GameContext.h"
#include "server/storage/Storage.h"

namespace mserver {

class Answer;

// The changes that put a role into the client's store, as entering and role creation send
// them: the server's time, the role record and the parts of its state the hub reads.
class RoleLoad {
public:
    static void append(Answer& answer, const RoleRow& role, const GameContext& context);
};

}  // namespace mserver
