/*
 * Sorts a map id by range and reads its name from the matching table of the data store.
 */
#include "src/MapName.h"

#include "native/store/GlobalData.h"

namespace mora {

// With a map count of 50, id 49 is ordinary, 50 to 100 are none and 101 is PK map 0. The ordinary
// range is tested first and wins if the two overlap.
MapIdKind mapIdKind(int mapId) {
    if (mapId >= 0 && mapId < GlobalData::getInstance()->getMapCount()) return MapIdKind::Ordinary;
    if (mapId >= kFirstPKMapId) return MapIdKind::PK;
    return MapIdKind::None;
}

std::optional<std::string> mapNameOf(int mapId) {
    GlobalData* store = GlobalData::getInstance();
    switch (mapIdKind(mapId)) {
        case MapIdKind::Ordinary:
            return store->getMapName(mapId);
        case MapIdKind::PK:
            return store->getPKMapName(mapId - kFirstPKMapId);
        case MapIdKind::None:
            break;
    }
    return std::nullopt;
}

}  // namespace mora
