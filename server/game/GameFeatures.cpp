/*
 * Builds one server's features in a fixed order and passes each call it gets on to them one after
 * another. The constructor creates them all, then gives each the whole list, then lets them look
 * each other up. After that, every hook is a plain loop over the same vector, so its order is the
 * order of the calls and what one feature writes into a shared row, record or answer is there for
 * the next. An exception from a feature ends the loop and leaves the later ones uncalled.
 */
#include "server/game/GameFeatures.h"

#include "server/game/activity/ActivityFeature.h"
#include "server/game/arena/ArenaFeature.h"
#include "server/game/boss/BossFeature.h"
#include "server/game/charge/ChargeFeature.h"
#include "server/game/charge/VipFeature.h"
#include "server/game/chat/ChatFeature.h"
#include "server/game/checkin/CheckInFeature.h"
#include "server/game/equip/EquipFeature.h"
#include "server/game/exploration/ExplorationFeature.h"
#include "server/game/family/FamilyFeature.h"
#include "server/game/family/FamilyGuardFeature.h"
#include "server/game/family/FamilyTempleFeature.h"
#include "server/game/family/FamilyWarFeature.h"
#include "server/game/fight/FightFeature.h"
#include "server/game/gift/AchieveFeature.h"
#include "server/game/gift/DiscountShopFeature.h"
#include "server/game/giftcode/GiftCodeFeature.h"
#include "server/game/hall/ActivityHallFeature.h"
#include "server/game/lottery/LotteryFeature.h"
#include "server/game/mail/MailFeature.h"
#include "server/game/newcomer/NewcomerGiftFeature.h"
#include "server/game/package/PackageFeature.h"
#include "server/game/pk/PKFeature.h"
#include "server/game/ranking/RankingFeature.h"
#include "server/game/role/PlayerViewFeature.h"
#include "server/game/role/RoleFeature.h"
#include "server/game/role/WashFeature.h"
#include "server/game/shop/MallFeature.h"
#include "server/game/skill/SkillFeature.h"
#include "server/game/soul/SoulDrawFeature.h"
#include "server/game/soul/SoulFeature.h"
#include "server/game/soul/SoulGrowthFeature.h"
#include "server/game/strengthen/StrengthenFeature.h"
#include "server/game/tools/ToolsFeature.h"
#include "server/game/tripod/TripodFeature.h"

namespace mserver {

// The order here decides who acts first in every hook: what RoleFeature writes into a row is seen
// by EquipFeature, and not the other way round. A feature's constructor runs before the later ones
// exist and before it has the list, so lookups of other features belong in connect(). The features
// get the context by reference, so it must outlive them.
GameFeatures::GameFeatures(const GameContext& context) {
    add<RoleFeature>(context);
    add<EquipFeature>(context);
    add<RankingFeature>(context);
    add<SkillFeature>(context);
    add<FightFeature>(context);
    add<ChatFeature>(context);
    add<MallFeature>(context);
    add<FamilyFeature>(context);
    add<FamilyTempleFeature>(context);
    add<FamilyGuardFeature>(context);
    add<FamilyWarFeature>(context);
    add<ToolsFeature>(context);
    add<SoulFeature>(context);
    add<SoulGrowthFeature>(context);
    add<SoulDrawFeature>(context);
    add<GiftCodeFeature>(context);
    add<WashFeature>(context);
    add<TripodFeature>(context);
    add<PackageFeature>(context);
    add<CheckInFeature>(context);
    add<NewcomerGiftFeature>(context);
    add<StrengthenFeature>(context);
    add<ActivityFeature>(context);
    add<BossFeature>(context);
    add<LotteryFeature>(context);
    add<ChargeFeature>(context);
    add<VipFeature>(context);
    add<ArenaFeature>(context);
    add<PlayerViewFeature>(context);
    add<MailFeature>(context);
    add<ActivityHallFeature>(context);
    add<PKFeature>(context);
    add<ExplorationFeature>(context);
    add<AchieveFeature>(context);
    add<DiscountShopFeature>(context);
    // Two separate loops, so that when the first connect() runs each feature already has its list,
    // even if it calls into one further down.
    for (auto& feature : features_) feature->attach(*this);
    for (auto& feature : features_) feature->connect(*this);
}

void GameFeatures::registerRequests(RequestRouter& router) {
    for (auto& feature : features_) feature->registerRequests(router);
}

// The row is writable and shared, so a later feature gets it with the earlier ones' changes.
void GameFeatures::roleCreated(RoleRow& role) {
    for (auto& feature : features_) feature->roleCreated(role);
}

void GameFeatures::roleEntered(RoleRow& role, bool away) {
    for (auto& feature : features_) feature->roleEntered(role, away);
}

// The row is read-only by now; features only append to the one answer, in list order.
void GameFeatures::roleLoaded(const RoleRow& role, Answer& answer) {
    for (auto& feature : features_) feature->roleLoaded(role, answer);
}

// Call this while the connection still holds its user and role, since features get nothing else to
// tell who left.
void GameFeatures::sessionLeft(const Connection& connection) {
    for (auto& feature : features_) feature->sessionLeft(connection);
}

// Only the record may be changed here; the state is there to be read.
void GameFeatures::recordChanging(nlohmann::json& record, const nlohmann::json& state) {
    for (auto& feature : features_) feature->recordChanging(record, state);
}

}  // namespace mserver
