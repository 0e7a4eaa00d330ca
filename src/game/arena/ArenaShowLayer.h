#pragma once
// The arena's award panel: fixed text of what ranks and wins bring; it reads no data.
#include "src/ScreenLayer.h"

namespace mora {

class ArenaShowLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/arena/ArenaAwardShowLayer";

    static engine::RefPtr<ArenaShowLayer> create();
    void remove() { close(); }

protected:
    ArenaShowLayer() = default;
};

}  // namespace mora
