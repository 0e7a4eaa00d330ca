#pragma once
// The announcement editor of the my-family screen. It starts with the handler's copy of the
// announcement: the one of the last redraw, or the last text sent since.
#include "src/game/family/FamilyNoticeEditor.h"

namespace mora {

class Family_AnnounceLayer : public FamilyNoticeEditor {
public:
    static constexpr const char* kLayout = "ui/family/Family_AnnounceLayer";

    static engine::RefPtr<Family_AnnounceLayer> create();

protected:
    Family_AnnounceLayer() = default;
};

}  // namespace mora
