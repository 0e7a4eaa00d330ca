#include "src/game/battle/BattleOfflineLayer.h"

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/WidgetLookup.h"
#include "src/DispatchEvent.h"
#include "src/game/battle/BattleRichText.h"
#include "src/game/battle/BattleWordDataHandler.h"

namespace mora {
namespace {
namespace ui = engine::ui;
}  // namespace

engine::RefPtr<BattleOfflineLayer> BattleOfflineLayer::create() {
    engine::RefPtr<BattleOfflineLayer> layer(new BattleOfflineLayer());
    layer->createLayerMenu();
    return layer;
}

BattleOfflineLayer::~BattleOfflineLayer() {
    engine::Director* director = engine::Director::instanceIfAny();
    if (textListener_ && director && &director->getEventDispatcher() == dispatcher_)
        dispatcher_->removeListener(textListener_);
}

void BattleOfflineLayer::createLayerMenu() {
    engine::Director* director = engine::Director::getInstance();
    auto root = ui::LayoutReader::load(kLayout, director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    addChild(root);

    scroll_ = ui::seek<ui::ScrollView>(root, "ScrollView");
    auto* close = ui::seek<ui::Button>(root, "Close_Button");
    close->setPressedActionEnabled(true);
    close->addClickEventListener([this](ui::Widget*) { onClose(); });

    dispatcher_ = &director->getEventDispatcher();
    textListener_ = dispatcher_->addCustomListener(
        "Text_Set",
        [this](const engine::EventCustom&) {
            engine::RefPtr<BattleOfflineLayer> keep(this);
            onTextSet();
        },
        1);
    setVisible(false);
}

void BattleOfflineLayer::onTextSet() {
    BattleWordDataHandler* sentences = battleHandler.get();
    std::vector<BattleSentence> summary;
    if (sentences) {
        summary = sentences->getOfflineElementList();
        sentences->resetOfflineElementList();
    }

    for (auto& line : lines_) line->removeFromParent();
    lines_.clear();
    scroll_->setInnerContainerSize(
        engine::Size(kContentWidth, static_cast<float>(summary.size()) * kLineSpacing));
    // The inner container is never smaller than the view, so the lines hang from its top.
    const float top = scroll_->getInnerContainerSize().height;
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

void BattleOfflineLayer::onClose() {
    dispatchEvent("Check_New_Tip");
    setVisible(false);
}

}  // namespace mora
