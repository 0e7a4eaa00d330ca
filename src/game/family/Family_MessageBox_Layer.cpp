/*
 * Builds a confirm dialog from a title frame, a message and a callback. Both factories run the
 * same steps: store the callback, load the layout, then put the message into Msg_Panel, which has
 * to be looked up before either message routine can use it. A plain string becomes one centred
 * label, while a piece list is turned into coloured runs and drawn as rich text. Close and Cancel
 * share one exit.
 */
#include "src/game/family/Family_MessageBox_Layer.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "src/DispatchEvent.h"
#include "src/tips/TipsRichText.h"

namespace mora {
namespace {

// Takes the tag's text whole and gives a run for every tag, so no tag is rejected here.
std::optional<TipsRun> redName(const BraceTag& tag) {
    return TipsRun{std::string(tag.text), engine::Color3B(255, 0, 0)};
}

}  // namespace

engine::RefPtr<Family_MessageBox_Layer> Family_MessageBox_Layer::create(
    const std::string& titleSpriteName, const std::string& msg,
    std::function<void()> callbackFunc) {
    engine::RefPtr<Family_MessageBox_Layer> layer(new Family_MessageBox_Layer());
    layer->callback_ = std::move(callbackFunc);
    layer->createLayerMenu(titleSpriteName);
    layer->showText(msg);
    return layer;
}

engine::RefPtr<Family_MessageBox_Layer> Family_MessageBox_Layer::create(
    const std::string& titleSpriteName, const PieceList& msg, std::function<void()> callbackFunc) {
    engine::RefPtr<Family_MessageBox_Layer> layer(new Family_MessageBox_Layer());
    layer->callback_ = std::move(callbackFunc);
    layer->createLayerMenu(titleSpriteName);
    layer->showPieces(msg);
    return layer;
}

std::vector<TipsRun> Family_MessageBox_Layer::runsFor(const PieceList& pieces) {
    return piecesToRuns(pieces, "n", redName, engine::Color3B::white());
}

void Family_MessageBox_Layer::createLayerMenu(const std::string& titleSpriteName) {
    loadLayout(kLayout);
    seek<engine::Sprite>(seek<engine::Node>("Panel_Main"), "Title_Sprite")
        ->setSpriteFrame(titleSpriteName);
    msgPanel_ = seek<engine::Node>("Msg_Panel");
    onClick("Enter_Button", [this] {
        // An empty callback is allowed; the press then does nothing.
        if (callback_) callback_();
    })->setPressedActionEnabled(true);
    for (const char* name : {"Close_Button", "Cancel_Button"})
        onClick(name, [this] { onDismiss(); })->setPressedActionEnabled(true);
}

void Family_MessageBox_Layer::showText(const std::string& msg) {
    const engine::Size area = msgPanel_->getContentSize();
    auto label = engine::ui::Text::create(msg, kFontName, kFontSize);
    // Leaves 15 units free on each side. The max keeps a narrow panel from giving a negative
    // width: 20 - 30 becomes 0, not -10.
    label->setTextAreaSize(engine::Size(std::max(0.f, area.width - 30), area.height));
    label->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(area.width / 2, area.height / 2);
    msgPanel_->addChild(label);
}

void Family_MessageBox_Layer::showPieces(const PieceList& msg) {
    const engine::Size area = msgPanel_->getContentSize();
    auto text = richTextOfRuns(runsFor(msg), kFontSize, kFontName);
    const float height = dialogLineHeight(text->getNaturalSize(), area.width);
    // Sizing to the content is turned off first; otherwise the width and height set next would not
    // hold.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(engine::Size(area.width, height));
    text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    text->setPosition(area.width / 2, area.height / 2);
    msgPanel_->addChild(text);
}

void Family_MessageBox_Layer::onDismiss() {
    // close() may drop the last reference to this layer, so this one keeps it alive to the end of
    // the method.
    engine::RefPtr<engine::Node> keep(this);
    close();
    dispatchEvent("Remove_Tips");
}

}  // namespace mora
