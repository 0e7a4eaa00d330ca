/*
 * A repeating timer started in create() drives checkUpdate(), which makes the assets manager when
 * first needed and asks it in the background. An offer leads to createLayerMenu(), whose button
 * runs the log-out. checking_ and dialog_ hold back further checks, and onExit() stops the timer.
 */
#include "src/update/UpdateCheckLayer.h"

#include "engine/ui/Button.h"
#include "native/net/NativeGlobals.h"
#include "src/LogoutSequence.h"
#include "src/moraVersion.h"
#include "src/update/UpdateLayer.h"

namespace mora {

engine::RefPtr<UpdateCheckLayer> UpdateCheckLayer::create() {
    engine::RefPtr<UpdateCheckLayer> layer(new UpdateCheckLayer());
    layer->version_ = storedVersion();
    layer->downloadDir_ = createDownloadDir();
    UpdateCheckLayer* raw = layer.get();
    layer->timer_ = layer->repeatTracked([raw](float) { raw->checkUpdate(); }, kCheckInterval);
    return layer;
}

void UpdateCheckLayer::checkUpdate() {
    if (checking_ || dialog_) return;
    if (!manager_) manager_ = UpdateLayer::createAssetsManager(version_, downloadDir_);
    // checking_ is still false here, so the next tick tries again to make a manager.
    if (!manager_) return;
    checking_ = true;
    engine::WeakPtr<UpdateCheckLayer> self(this);
    // The manager belongs to this layer: once the layer is gone, no answer arrives.
    manager_->checkAsync([self](bool onOffer) {
        UpdateCheckLayer* layer = self.get();
        if (!layer) return;
        // Cleared for either answer, or no later tick could start a check.
        layer->checking_ = false;
        // An answer that comes after the layer has left the scene builds nothing.
        if (onOffer && layer->isRunning()) layer->createLayerMenu();
    });
}

void UpdateCheckLayer::createLayerMenu() {
    if (dialog_) return;
    dialog_ = loadLayout(kLayout);
    onClick("Sure_Button", [] { LogoutSequence::run(); });
}

void UpdateCheckLayer::onExit() {
    stopTracked(timer_);
    ScreenLayer::onExit();
}

}  // namespace mora
