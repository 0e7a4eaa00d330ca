/*
 * Turns the named values of logging in into changes of the store. addReaders ties each name to a
 * reader; a reader returns false for a value that does not fit, and otherwise leaves in out the
 * work to be done on GlobalData later. Most readers pass a member pointer to FieldChange, while
 * sid and serverTime set their own apply function because they do more than store the value.
 */
#include "native/login/LoginChanges.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "native/sdk/SdkApi.h"
#include "native/store/ChangeReaderTable.h"
#include "native/store/FieldChange.h"
#include "native/store/GlobalData.h"

namespace mora {

void LoginChanges::addReaders(ChangeReaderTable& table) {
    table.add("userId", userId);
    table.add("sid", sid);
    table.add("ticket", ticket);
    table.add("serverList", serverList);
    table.add("randName", randName);
    table.add("serverTime", serverTime);
    table.add("serverOpenTime", serverOpenTime);
    table.add("announcement", announcement);
}

bool LoginChanges::userId(Json& value, StoreChanges::Change& out) {
    return FieldChange::number(value, &GlobalData::userId_, out);
}

bool LoginChanges::sid(Json& value, StoreChanges::Change& out) {
    if (!value.is_string()) return false;
    // The closure owns a copy of the text, so apply does not depend on value still existing.
    out.apply = [sid = value.get<std::string>()](GlobalData& g) {
        g.sid_ = sid;
        // The store is set first, so whatever this call leads to already finds the new sid there.
        SdkApi::getInstance()->sessionArrived(sid);
    };
    return true;
}

bool LoginChanges::ticket(Json& value, StoreChanges::Change& out) {
    return FieldChange::text(value, &GlobalData::ticket_, out);
}

bool LoginChanges::serverList(Json& value, StoreChanges::Change& out) {
    return FieldChange::list(value, GameServerData::fromJson, &GlobalData::servers_, out);
}

bool LoginChanges::randName(Json& value, StoreChanges::Change& out) {
    return FieldChange::text(value, &GlobalData::randName_, out);
}

bool LoginChanges::serverTime(Json& value, StoreChanges::Change& out) {
    auto serverNow = JsonRead::asInt(value);
    if (!serverNow) return false;
    out.apply = [serverNow = *serverNow](GlobalData& g) {
        // The clock is read when the change is applied, not when it is parsed. A device time of
        // 1000.7 is floored to 1000, and with a server time of 990 the stored difference is 10, so
        // server time is device time minus it.
        double device = std::floor(engine::Director::getInstance()->getEpochSeconds());
        double diff = device - serverNow;
        // Clamped while still a double, because casting a value outside the range of int is
        // undefined: 1700000000 minus a server time of -1000000000 would be 2700000000.
        g.loginTimeDifference_ = static_cast<int>(std::clamp(diff, -2147483648.0, 2147483647.0));
    };
    return true;
}

bool LoginChanges::serverOpenTime(Json& value, StoreChanges::Change& out) {
    return FieldChange::number(value, &GlobalData::serverOpenTime_, out);
}

bool LoginChanges::announcement(Json& value, StoreChanges::Change& out) {
    return FieldChange::text(value, &GlobalData::announcement_, out);
}

}  // namespace mora
