#pragma once
// One city of res/config/family_city.json: the salary its holders' members take once a war,
// in tools, gems and gold.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class FamilyCityData : public engine::Ref {
public:
    // nullptr when the row is unusable or names no city from 1 to 3.
    static engine::RefPtr<FamilyCityData> fromConfig(const Json& row) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<FamilyCityData> c(new FamilyCityData());
        bool ok = JsonRead::field(row, "city", c->city_) &&
                  JsonRead::field(row, "toolsId", c->toolsId_) &&
                  JsonRead::field(row, "toolsCount", c->toolsCount_) &&
                  JsonRead::field(row, "gems", c->gems_) && JsonRead::field(row, "gold", c->gold_);
        if (!ok || c->city_ < 1 || c->city_ > 3) return nullptr;
        return c;
    }

    int getCity() const { return city_; }
    // The salary as an award string: the tools, then gems and gold; parts of 0 are left out.
    std::string getGongzi() const {
        std::string out;
        auto add = [&out](const char* kind, int id, int count) {
            if (count <= 0) return;
            if (!out.empty()) out += ',';
            out += kind + std::to_string(id) + '|' + std::to_string(count);
        };
        add("1#", toolsId_, toolsCount_);
        add("4#", 1, gems_);
        add("4#", 2, gold_);
        return out;
    }

private:
    int city_ = 0;
    int toolsId_ = 0;
    int toolsCount_ = 0;
    int gems_ = 0;
    int gold_ = 0;
};

}  // namespace mora
