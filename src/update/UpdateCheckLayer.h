#pragma once
// The in-game update check: every 60 s asks the update host whether a content package is
// on offer for the stored version and, when one is, shows the new-version dialog, whose
// only button logs out to a new login scene (where the start-up update offers it). The
// main scene adds it at z order 10; the timer stops when the layer leaves the scene.
#include <string>

#include "engine/core/Scheduler.h"
#include "engine/services/AssetsManager.h"
#include "src/ScreenLayer.h"

namespace mora {

class UpdateCheckLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/update/UpdateCheckLayer";
    static constexpr float kCheckInterval = 60.f;

    // The layer with its repeating check already started (first tick 60 s from now).
    static engine::RefPtr<UpdateCheckLayer> create();

    // One tick: starts a background check unless one is in flight or the dialog is up; an
    // answer of true builds the dialog. A failed check does nothing.
    void checkUpdate();
    // Builds the new-version dialog.
    void createLayerMenu();

    bool isDialogShown() const { return dialog_ != nullptr; }
    bool isCheckInFlight() const { return checking_; }

    void onExit() override;

protected:
    UpdateCheckLayer() = default;

private:
    std::string version_;
    std::string downloadDir_;
    engine::RefPtr<engine::AssetsManager> manager_;
    engine::TimerHandle timer_ = 0;
    bool checking_ = false;
    engine::Node* dialog_ = nullptr;
};

}  // namespace mora
