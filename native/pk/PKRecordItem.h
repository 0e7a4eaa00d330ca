/*
 * Carries one PK record from JSON to its readers. fromJson fills a new item field by field and
 * hands it out only if each read succeeded; after that the getters give read access and nothing
 * here changes it.
 */
#pragma once
// One PK fight the role took part in, as the service tells it.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class PKRecordItem : public engine::Ref {
public:
    static engine::RefPtr<PKRecordItem> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        // The RefPtr owns the item from the start, so a failed read frees it on return.
        engine::RefPtr<PKRecordItem> r(new PKRecordItem());
        // The chain stops at the first failure. If mapId is unusable, name and the fields after it
        // are not read.
        bool ok = JsonRead::field(value, "pkType", r->pkType_) &&
                  JsonRead::field(value, "equipId", r->equipId_) &&
                  JsonRead::field(value, "mapId", r->mapId_) &&
                  JsonRead::field(value, "name", r->name_) &&
                  JsonRead::field(value, "dropTime", r->dropTime_) &&
                  JsonRead::field(value, "currentTime", r->currentTime_) &&
                  JsonRead::field(value, "equipColor", r->equipColor_);
        return ok ? r : nullptr;
    }

    int getPkType() const { return pkType_; }
    int getEquipId() const { return equipId_; }
    int getMapId() const { return mapId_; }
    const std::string& getName() const { return name_; }
    int getDropTime() const { return dropTime_; }
    int getCurrentTime() const { return currentTime_; }
    int getEquipColor() const { return equipColor_; }

private:
    int pkType_ = 0;
    int equipId_ = 0;
    int mapId_ = 0;
    std::string name_;
    // Epoch seconds; whole numbers of the int range until 2038.
    int dropTime_ = 0;
    int currentTime_ = 0;
    int equipColor_ = 0;
};

}  // namespace mora
