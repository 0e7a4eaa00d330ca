#include "server/game/GameServer.h"

#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"
#include "server/game/role/NameGenerator.h"
#include "server/game/role/RoleFactory.h"
#include "server/game/skill/SkillRules.h"
#include "server/login/SessionRegistry.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/net/TextRules.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr size_t kReadLimit = 1024;
constexpr int kRankingRows = 20;
constexpr int kRandomNameTries = 32;

}  // namespace

GameServer::GameServer(Context context)
    : RequestServer({eREC_InvalidParameter, eREC_ServerError, eREC_UnknownRequest}),
      ctx_(std::move(context)),
      fights_({ctx_.storage, ctx_.config, ctx_.battle, ctx_.clock, ctx_.fightSeed}) {
    addOp("enter", [this](auto& c, auto& r) { enter(c, r); });
    addEnteredOp("getRandName", false, &GameServer::getRandName);
    addEnteredOp("setCharactor", false, &GameServer::setCharactor);
    addEnteredOp("getRankingList", false, &GameServer::getRankingList);
    addEnteredOp("getAllSkill", true, &GameServer::getAllSkill);
    addEnteredOp("upSkillLevel", true, &GameServer::skillRequest);
    addEnteredOp("setSkillUse", true, &GameServer::skillRequest);
    addEnteredOp("setBattle", true, &GameServer::setBattle);
    addEnteredOp("package:104", true, &GameServer::fightMapBoss);
    addEnteredOp("setQuickBattle", true, &GameServer::setQuickBattle);
    addEnteredOp("setBattleSettings", true, &GameServer::setBattleSettings);
    addEnteredOp("getChatWorldMsg", true, &GameServer::getChatWorldMsg);
    addEnteredOp("sendChatMsg", true, &GameServer::sendChatMsg);
    fights_.setLootListener([this](const RoleRow& role, int mapIndex, const Drops::Loot& loot) {
        noticeDrops(role, mapIndex, loot);
    });
    // The client tells that it finished replaying a fight; nothing here waits for it, and it
    // gets no answer.
    addOp("gameTheEnd", [](const ConnectionPtr&, const Request&) {});
}

void GameServer::addEnteredOp(const std::string& op, bool needsRole,
                              void (GameServer::*handler)(const ConnectionPtr&, const Request&)) {
    addOp(op, [this, needsRole, handler](const ConnectionPtr& connection, const Request& request) {
        if (connection->userId == 0) {
            reply(connection, Answer(request.seq, request.code).error(eREC_NotEntered));
            return;
        }
        if (needsRole && connection->roleId == 0) {
            reply(connection, Answer(request.seq, request.code).error(eREC_RoleNotExist));
            return;
        }
        (this->*handler)(connection, request);
    });
}

void GameServer::onClosed(const ConnectionPtr& connection) {
    fights_.left(connection.get(), connection->roleId);
    ctx_.sessions.left(*connection);
    playing_.erase(connection.get());
}

void GameServer::enter(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    auto userId = args.integer("userId", 1, INT32_MAX);
    Answer answer(request.seq);
    if (!args.ok()) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }
    if (*serverId != ctx_.info.serverId) {
        reply(connection, answer.error(eREC_AreaNotExist));
        return;
    }
    // The user id alone proves nothing: it must have logged in on the login server.
    if (!ctx_.sessions.hasLoggedIn(*userId) || !ctx_.storage.userExists(*userId)) {
        reply(connection, answer.error(eREC_UserNotExist));
        return;
    }
    if (!playing_.count(connection.get()) && playing_.size() >= ctx_.maxPlayers) {
        reply(connection, answer.error(eREC_ServerUserFull));
        return;
    }
    if (connection->userId != 0 && connection->userId != *userId) {
        ctx_.sessions.left(*connection);
    }
    ctx_.sessions.entered(*userId, connection);
    connection->userId = *userId;
    connection->roleId = 0;
    playing_.insert(connection.get());

    auto role = ctx_.storage.findRole(ctx_.info.serverId, *userId);
    if (!role) {
        reply(connection, answer.event("Create_Role"));
        return;
    }
    connection->roleId = role->roleId;
    fights_.entered(*role);
    appendRoleLoad(answer, *role);
    reply(connection, answer.event("Start_Main"));
}

void GameServer::getRandName(const ConnectionPtr& connection, const Request& request) {
    Answer answer(request.seq);
    answer.change("randName", freeRandomName());
    reply(connection, answer.event("Get_Rand_Name"));
}

std::string GameServer::freeRandomName() {
    std::string name = ctx_.names.next();
    for (int i = 1; i < kRandomNameTries && ctx_.storage.roleNameTaken(ctx_.info.serverId, name);
         ++i) {
        name = ctx_.names.next();
    }
    return name;
}

void GameServer::setCharactor(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto name = args.text("name", kReadLimit);
    auto job = args.text("job", 8);
    auto sex = args.text("sex", 8);
    Answer answer(request.seq);
    int occupation = 0;
    if (args.ok()) {
        occupation = *job == "01" ? 1 : *job == "02" ? 2 : *job == "03" ? 3 : 0;
    }
    if (!args.ok() || occupation == 0 || (*sex != "M" && *sex != "F") ||
        !TextRules::roleName(*name)) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }
    auto& storage = ctx_.storage;
    const int serverId = ctx_.info.serverId;
    if (connection->roleId != 0 || storage.findRole(serverId, connection->userId)) {
        reply(connection, answer.error(eREC_RoleExist));
        return;
    }
    if (storage.roleNameTaken(serverId, *name)) {
        reply(connection, answer.error(eREC_RoleNameExist));
        return;
    }

    int64_t now = ctx_.clock();
    Database::Transaction tx(storage.database());
    RoleFactory::NewRole fresh;
    fresh.serverId = serverId;
    fresh.userId = connection->userId;
    fresh.name = *name;
    fresh.occupation = occupation;
    fresh.sex = *sex == "F" ? 1 : 0;
    fresh.arenaRank = storage.lowestArenaRank(serverId) + 1;
    fresh.now = now;
    fresh.roleId = storage.insertRole(serverId, connection->userId, *name, now);
    RoleRow role = RoleFactory::create(ctx_.config, fresh);
    fights_.created(role);
    storage.saveRole(role);
    tx.commit();

    connection->roleId = role.roleId;
    appendRoleLoad(answer, role);
    reply(connection, answer.event("Start_Main"));
}

void GameServer::getRankingList(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto kind = args.integer("kind", 1, 3);
    Answer answer(request.seq);
    if (!args.ok()) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }
    RoleOrder order = *kind == 1   ? RoleOrder::Level
                      : *kind == 2 ? RoleOrder::Power
                                   : RoleOrder::Arena;
    json rows = json::array();
    int position = 0;
    for (const auto& role : ctx_.storage.topRoles(ctx_.info.serverId, order, kRankingRows)) {
        json record = StoredJson::object(role.record);
        ++position;
        rows.push_back({{"ranking", order == RoleOrder::Arena ? role.arenaRank : position},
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

void GameServer::getAllSkill(const ConnectionPtr& connection, const Request& request) {
    RoleRow role = requireRole(*connection);
    json state = StoredJson::object(role.state);
    Answer answer(request.seq);
    answer.change("skillList", state.value("skillList", json::array()));
    reply(connection, answer.event("Skill_GetAllCanUseSkill"));
}

void GameServer::setBattle(const ConnectionPtr& connection, const Request& request) {
    reply(connection, fights_.mapFight(connection.get(), connection->roleId, request));
}

void GameServer::fightMapBoss(const ConnectionPtr& connection, const Request& request) {
    reply(connection, fights_.bossFight(connection.get(), connection->roleId, request));
}

void GameServer::setQuickBattle(const ConnectionPtr& connection, const Request& request) {
    reply(connection, fights_.quickBattle(connection->roleId, request));
}

void GameServer::setBattleSettings(const ConnectionPtr& connection, const Request& request) {
    reply(connection, fights_.battleSettings(connection->roleId, request));
}

void GameServer::getChatWorldMsg(const ConnectionPtr& connection, const Request& request) {
    Answer answer(request.seq);
    answer.change("chat", chat_.toJson());
    reply(connection, answer.event("Get_Chat_Msg"));
}

void GameServer::sendChatMsg(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto text = args.text("text", ChatStore::kMaxTextBytes);
    Answer answer(request.seq);
    if (!args.ok() || !ChatStore::acceptableText(*text)) {
        reply(connection, answer.error(eREC_InvalidParameter));
        return;
    }
    RoleRow role = requireRole(*connection);
    ChatStore::Message message;
    message.type = ChatStore::WorldNotice;
    message.name = role.name;
    message.senderRoleId = role.roleId;
    message.senderVipLevel = StoredJson::integer(StoredJson::object(role.record), "vip");
    message.msg = std::move(*text);
    message.time = ctx_.clock();
    chat_.addWorld(std::move(message));
    reply(connection, answer.event("Send_Chat_Msg"));
}

void GameServer::noticeDrops(const RoleRow& role, int mapIndex, const Drops::Loot& loot) {
    constexpr int kNotableColor = 5;
    for (const json* pieces : {&loot.kept, &loot.sold}) {
        for (const json& piece : *pieces) {
            const int equipId = static_cast<int>(StoredJson::integer(piece, "equipId"));
            const Drops::Template* t = ctx_.battle.drops.equipment(equipId);
            if (!t || t->color < kNotableColor) continue;
            ChatStore::Message notice;
            notice.name = "系统";
            notice.senderRoleId = role.roleId;
            notice.msg = ChatStore::dropNotice(role.name, mapIndex, equipId);
            notice.time = ctx_.clock();
            chat_.addSystemNotice(std::move(notice));
        }
    }
}

void GameServer::skillRequest(const ConnectionPtr& connection, const Request& request) {
    RoleRow role = requireRole(*connection);
    SkillRules rules(ctx_.config);
    Answer answer(request.seq);
    const bool changed = request.op == "upSkillLevel" ? rules.upSkillLevel(request, role, answer)
                                                      : rules.setSkillUse(request, role, answer);
    if (changed) ctx_.storage.saveRole(role);
    reply(connection, answer);
}

RoleRow GameServer::requireRole(const Connection& connection) {
    auto role = ctx_.storage.findRoleById(connection.roleId);
    if (!role) throw std::runtime_error("the entered role has no row");
    return std::move(*role);
}

void GameServer::appendRoleLoad(Answer& answer, const RoleRow& role) {
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    answer.change("serverTime", ctx_.clock());
    answer.change("serverOpenTime", ctx_.info.openedAt);
    answer.loadRole(std::move(record));
    for (const char* kind :
         {"equipBag", "wearEquip", "tools", "soulBag", "wearSoul", "settingSkills"}) {
        answer.change(kind, state.value(kind, json::array()));
    }
    answer.change("lastLoginMapId", state.value("lastLoginMapId", 0));
    answer.change("colorSettings", state.value("colorSettings", json::array({0, 0, 0, 0})));
    answer.change("vipBought", state.value("vipBought", json::array()));
}

}  // namespace mserver
