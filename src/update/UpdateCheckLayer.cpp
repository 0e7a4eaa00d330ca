#include "src/update/UpdateCheckLayer.h"

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/WidgetLookup.h"
#include "native/NativeGlobals.h"
#include "src/LogoutSequence.h"
#include "src/moraVersion.h"
#include "src/update/UpdateLayer.h"

namespace mora {

engine::RefPtr<UpdateCheckLayer> UpdateCheckLayer::create() {
    engine::RefPtr<UpdateCheckLayer> layer(new UpdateCheckLayer());
    layer->version_ = storedVersion();
    layer->downloadDir_ = createDownloadDir();
    UpdateCheckLayer* raw = layer.get();
    layer->timer_ = layer->schedule([raw](float) { raw->checkUpdate(); }, kCheckInterval);
    LogoutSequence::trackTimer(layer->timer_);
    return layer;
}

UpdateCheckLayer::~UpdateCheckLayer() {
    stopTimer();
}

void UpdateCheckLayer::checkUpdate() {
    if (checking_ || dialog_) return;
    if (!manager_) manager_ = UpdateLayer::createAssetsManager(version_, downloadDir_);
    if (!manager_) return;
    checking_ = true;
    engine::WeakPtr<UpdateCheckLayer> self(this);
    // The manager belongs to this layer: once the layer is gone, no answer arrives.
    manager_->checkAsync([self](bool onOffer) {
        UpdateCheckLayer* layer = self.get();
        if (!layer) return;
        layer->checking_ = false;
        if (onOffer && layer->isRunning()) layer->createLayerMenu();
    });
}

void UpdateCheckLayer::createLayerMenu() {
    if (dialog_) return;
    engine::Director* director = engine::Director::getInstance();
    auto root = engine::ui::LayoutReader::load(kLayout, director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    addChild(root);
    dialog_ = root;
    engine::ui::seek<engine::ui::Button>(root, "Sure_Button")
        ->addClickEventListener([](engine::ui::Widget*) { LogoutSequence::run(); });
}

void UpdateCheckLayer::onExit() {
    stopTimer();
    engine::Layer::onExit();
}

void UpdateCheckLayer::stopTimer() {
    if (!timer_) return;
    unschedule(timer_);
    LogoutSequence::forgetTimer(timer_);
    timer_ = 0;
}

}  // namespace mora
