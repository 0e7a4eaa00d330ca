#pragma once
// The declaration editor of the my-family screen: the text the directory shows with the
// family. It never starts with the current declaration, which this screen does not show.
#include "src/game/family/FamilyNoticeEditor.h"

namespace mora {

class Family_Declaration_Layer : public FamilyNoticeEditor {
public:
    static constexpr const char* kLayout = "ui/family/Family_Declaration_Layer";

    static engine::RefPtr<Family_Declaration_Layer> create();

protected:
    Family_Declaration_Layer() = default;
};

}  // namespace mora
