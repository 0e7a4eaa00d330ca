#pragma once
// One holder of an opening-event ranking (level or arena), as the service froze it.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class OpenActRankItem : public engine::Ref {
public:
    static engine::RefPtr<OpenActRankItem> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<OpenActRankItem> r(new OpenActRankItem());
        bool ok = JsonRead::field(value, "rank", r->rank_) &&
                  JsonRead::field(value, "roleId", r->roleId_) &&
                  JsonRead::field(value, "name", r->name_);
        return ok ? r : nullptr;
    }

    // The place, from 1.
    int getRank() const { return rank_; }
    int getRoleId() const { return roleId_; }
    const std::string& getRoleNameStr() const { return name_; }

private:
    int rank_ = 0;
    int roleId_ = 0;
    std::string name_;
};

}  // namespace mora
