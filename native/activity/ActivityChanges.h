#pragma once
// The activities' change kinds: the seven-day states, the opening events' holders, claims
// and figures, the month cards, the activity award states, the lottery counters and the
// activities' windows.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class ActivityChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool sevenDay(Json& value, StoreChanges::Change& out);
    static bool openActLevelList(Json& value, StoreChanges::Change& out);
    static bool openActRankList(Json& value, StoreChanges::Change& out);
    static bool openActStatuList(Json& value, StoreChanges::Change& out);
    static bool openActFigures(Json& value, StoreChanges::Change& out);
    static bool monthCards(Json& value, StoreChanges::Change& out);
    static bool awardStates(Json& value, StoreChanges::Change& out);
    static bool lottery(Json& value, StoreChanges::Change& out);
    static bool activityTimes(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
