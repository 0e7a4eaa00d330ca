#include "src/game/map/PKMapDataHandler.h"

#include "engine/core/Log.h"
#include "native/net/TranscodingSend.h"
#include "native/store/ConfigTables.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"

namespace mora {
namespace {

engine::RefPtr<PKMapDataHandler>& instance() {
    static engine::RefPtr<PKMapDataHandler> handler;
    return handler;
}

}  // namespace

PKMapDataHandler* PKMapDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<PKMapDataHandler>(new PKMapDataHandler());
    return instance().get();
}

void PKMapDataHandler::destroyInstance() {
    if (!instance()) return;
    instance()->removeListeners();
    instance().reset();
}

PKMapDataHandler::PKMapDataHandler() : cities_(readCities()) {
    listen("Get_PK_Player", [this] { onPKPlayer(); });
    listen("Get_PK_Record", [this] { onPKRecord(); });
}

std::vector<PKMapDataHandler::City> PKMapDataHandler::readCities() {
    std::vector<City> cities;
    auto rows = ConfigTables::loadTable("exploration_map");
    if (!rows) {
        engine::log("exploration_map: no usable table, no PK cities");
        return cities;
    }
    for (const Json& row : *rows) {
        City city;
        bool ok = row.is_object() && JsonRead::field(row, "map_id", city.id) &&
                  JsonRead::field(row, "map_name", city.name) &&
                  JsonRead::field(row, "level", city.level) &&
                  JsonRead::field(row, "fight", city.fight) &&
                  JsonRead::field(row, "reward", city.reward);
        if (!ok || city.id <= 0) {
            engine::log("exploration_map: skipped an unusable row");
            continue;
        }
        cities.push_back(std::move(city));
    }
    return cities;
}

void PKMapDataHandler::requestPKPlayerList() {
    TranscodingSend::getInstance()->getPKFightPlayer();
}

void PKMapDataHandler::requestBuyPKCount() {
    TranscodingSend::getInstance()->buyPkFightCount();
}

void PKMapDataHandler::requestFightInfo() {
    TranscodingSend::getInstance()->getPKRecord();
}

void PKMapDataHandler::onPKPlayer() {
    players_.clear();
    GlobalData* store = GlobalData::getInstance();
    for (int i = 0; i < store->getPKPlayerListSize(); ++i) {
        const PkPlayer* p = store->getPkPlayer(i);
        if (!p) continue;
        players_.push_back({p->getRoleId(), p->getLevel(), p->getPower(), p->getOccupation(),
                            p->getSex(), p->getPkValue(), p->getIsInProtect(), p->getName(),
                            p->getFamilyName()});
    }
    dispatchEvent("Update_PlayerList");
}

void PKMapDataHandler::onPKRecord() {
    records_.clear();
    GlobalData* store = GlobalData::getInstance();
    for (int i = 0; i < store->getPKRecordList(); ++i) {
        const PKRecordItem* r = store->getPKRecord(i);
        if (!r) continue;
        records_.push_back({r->getPkType(), r->getEquipId(), r->getMapId(), r->getName(),
                            r->getDropTime(), r->getCurrentTime(), r->getEquipColor()});
    }
    dispatchEvent("Update_PKRecord");
}

void PKMapDataHandler::requestFightPlayer() {
    if (target_) TranscodingSend::getInstance()->attackPKMapPlayer(*target_);
}

}  // namespace mora
