#pragma once
// The own role's claim of one opening-event award.
#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class OpenActStatuItem : public engine::Ref {
public:
    static engine::RefPtr<OpenActStatuItem> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<OpenActStatuItem> s(new OpenActStatuItem());
        bool ok =
            JsonRead::field(value, "id", s->id_) && JsonRead::field(value, "state", s->state_);
        return ok ? s : nullptr;
    }

    // The OpenActItem award id.
    int getID() const { return id_; }
    // 1 taken; any other value: not taken.
    int getState() const { return state_; }

private:
    int id_ = 0;
    int state_ = 0;
};

}  // namespace mora
