/*
 * Holds the boss chosen for the next fight in one shared instance and turns it into requests to
 * the server. The choice has to be set before the fight is requested, and sending does not clear
 * it.
 */
#include "src/game/boss/BossDataHandler.h"

#include "native/net/TranscodingSend.h"
#include "shared/boss/BossDrops.h"

namespace mora {
namespace {

engine::RefPtr<BossDataHandler>& instance() {
    static engine::RefPtr<BossDataHandler> handler;
    return handler;
}

}  // namespace

BossDataHandler* BossDataHandler::getInstance() {
    // Made on first use; after destroyInstance the next call makes a new handler, with no boss
    // remembered.
    if (!instance()) instance() = engine::RefPtr<BossDataHandler>(new BossDataHandler());
    return instance().get();
}

void BossDataHandler::destroyInstance() {
    instance().reset();
}

void BossDataHandler::requestFightBoss() {
    if (fightBossId_) TranscodingSend::getInstance()->fightBoss(*fightBossId_);
}

void BossDataHandler::requestBuyBossChanllengeNumber() {
    TranscodingSend::getInstance()->buyBossNumber();
}

std::vector<BossDataHandler::Drop> BossDataHandler::getItemList(std::string_view dropText) {
    std::vector<Drop> drops;
    for (const auto& entry : mshared::readBossDrops(dropText))
        drops.push_back({entry.id, entry.count});
    return drops;
}

}  // namespace mora
