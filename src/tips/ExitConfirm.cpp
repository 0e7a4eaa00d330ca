/*
 * Puts one confirm dialog on the running scene and remembers it through a weak pointer, so a
 * repeated request finds the one still open.
 */
#include "src/tips/ExitConfirm.h"

#include "engine/core/Director.h"
#include "src/tips/TipsBoxLayer.h"

namespace mora {
namespace {

engine::WeakPtr<TipsBoxLayer>& openDialog() {
    static engine::WeakPtr<TipsBoxLayer> dialog;
    return dialog;
}

}  // namespace

void ExitConfirm::ask(std::function<void()> quit) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        // With no scene to hold a dialog, the question is skipped and quit runs at once.
        if (quit) quit();
        return;
    }
    TipsBoxLayer* open = openDialog().get();
    if (open && open->isRunning()) return;
    auto dialog = TipsBoxLayer::create(kTitleFrame, {{kMessage}}, std::move(quit));
    scene->addChild(dialog, kZOrder);
    openDialog() = engine::WeakPtr<TipsBoxLayer>(dialog.get());
}

}  // namespace mora
