#pragma once
// Shown when the account has been logged in from another place. The session is over on the
// server's side, so its one button ends the client.
#include "src/ScreenLayer.h"

namespace mora {

class AlertLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/battle/AlertLayer";

    // Built and wired; the hub adds it.
    static engine::RefPtr<AlertLayer> create();

protected:
    AlertLayer() = default;

private:
    void createLayerMenu();
};

}  // namespace mora
