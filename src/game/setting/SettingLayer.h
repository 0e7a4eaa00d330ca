#pragma once
// The settings screen the hub's settings button opens: the client version and the role id,
// the sound and music switches, the announcement board, the full help, the gift-code panel,
// and log-out (also the way to another server). It holds no listener and no timer.
#include "src/ScreenLayer.h"

namespace engine {
class Sprite;
}

namespace mora {

class SettingLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/setting/SettingScene";

    static engine::RefPtr<SettingLayer> create();
    void createLayerMenu();

protected:
    SettingLayer() = default;

private:
    // Stores the opposite of the switch under key through set, and shows the off mark
    // while it is off.
    void toggle(const char* key, void (*set)(bool on), engine::Sprite* offMark);

    engine::Sprite* soundDisable_ = nullptr;
    engine::Sprite* musicDisable_ = nullptr;
};

}  // namespace mora
