/*
 * Shows the battle handler's offline sentences as a scrolling list. The layer is built hidden;
 * each "Text_Set" event takes the waiting sentences from the handler, rebuilds the lines and shows
 * the layer. Closing only hides it, so the next event can fill it again.
 */
#include "src/game/battle/BattleOfflineLayer.h"

#include "engine/ui/Button.h"
#include "src/DispatchEvent.h"
#include "src/game/battle/BattleRichText.h"
#include "src/game/battle/BattleWordDataHandler.h"
#include "src/game/checkIn/CheckInLayer.h"
#include "src/game/checkIn/CheckInTime.h"

namespace mora {
namespace {
namespace ui = engine::ui;
}  // namespace

engine::RefPtr<BattleOfflineLayer> BattleOfflineLayer::create() {
    engine::RefPtr<BattleOfflineLayer> layer(new BattleOfflineLayer());
    layer->createLayerMenu();
    return layer;
}

void BattleOfflineLayer::createLayerMenu() {
    loadLayout(kLayout);

    scroll_ = seek<ui::ScrollView>("ScrollView");
    onClick("Close_Button", [this] { onClose(); })->setPressedActionEnabled(true);
    listen("Text_Set", [this] { onTextSet(); });
    setVisible(false);
}

void BattleOfflineLayer::onTextSet() {
    BattleWordDataHandler* sentences = battleHandler.get();
    std::vector<BattleSentence> summary;
    if (sentences) {
        // The sentences are copied out before the handler's list is reset. Without a handler the
        // summary is empty and the layer still opens.
        summary = sentences->getOfflineElementList();
        sentences->resetOfflineElementList();
    }

    // lines_ keeps the labels of the last summary so that they can be taken out before new ones go
    // in.
    for (auto& line : lines_) line->removeFromParent();
    lines_.clear();
    scroll_->setInnerContainerSize(
        engine::Size(kContentWidth, static_cast<float>(summary.size()) * kLineSpacing));
    // The inner container is never smaller than the view, so the lines hang from its top.
    const float top = scroll_->getInnerContainerSize().height;
    // Line k is centred k spacings under the first: with three lines the last (k = 2) sits two
    // spacings lower.
    for (size_t k = 0; k < summary.size(); ++k) {
        auto label = ui::RichText::create();
        pushBackSentence(*label, summary[k]);
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
        label->setPosition(kLineLeft,
                           top - kFirstLineBelowTop - static_cast<float>(k) * kLineSpacing);
        scroll_->getInnerContainer()->addChild(label.get());
        lines_.push_back(label);
    }
    scroll_->jumpToTop();
    setVisible(true);
}

// A layer without a parent has nowhere to put the check-in, so the parent is tested before the
// check is made.
void BattleOfflineLayer::onClose() {
    dispatchEvent("Check_New_Tip");
    setVisible(false);
    // Back from the time away, a check-in that is due is offered on the hub.
    if (engine::Node* hub = getParent(); hub && CheckInTime::check())
        hub->addChild(CheckInLayer::create());
}

}  // namespace mora
