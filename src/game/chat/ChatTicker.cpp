/*
 * Turns the handler's last message into a line that moves across the box and removes itself.
 * onChatMsg() limits the rate and fetches the words; showLine() builds, measures and animates the
 * line, and does nothing once the box is gone.
 */
#include "src/game/chat/ChatTicker.h"

#include <cmath>

#include "engine/core/Action.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RichText.h"
#include "src/game/chat/ChatDataHandler.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {

ChatTicker::ChatTicker(engine::Node* box) : box_(box) {
    if (auto* panel = dynamic_cast<engine::ui::Layout*>(box)) panel->setClippingEnabled(true);
}

engine::ui::RichText* ChatTicker::onChatMsg(long long nowSeconds) {
    // After acting at second 100 it ignores 104 and acts again at 105.
    if (nowSeconds - chatTime_ < kGap) return nullptr;
    chatTime_ = nowSeconds;
    ChatDataHandler* handler = chatHandler.get();
    auto word = handler ? handler->getTickerWord() : std::nullopt;
    return word ? showLine(word->first, word->second) : nullptr;
}

engine::ui::RichText* ChatTicker::showLine(const std::string& name, const std::string& text) {
    engine::Node* box = box_.get();
    if (!box) return nullptr;
    // The sender's name is a run of its own: another player's text is never read as markup.
    auto line = engine::ui::RichText::create();
    engine::ui::RichElement who;
    who.tag = 1;
    who.color = engine::Color3B(255, 0, 0);
    who.text = name + ": ";
    who.fontSize = kFontSize;
    engine::ui::RichElement message;
    message.tag = 2;
    message.text = text;
    message.fontSize = kFontSize;
    line->pushBackElement(who);
    line->pushBackElement(message);
    // As wide as both texts, and a line of the ticker's own height.
    const float width = std::ceil(line->getNaturalSize().width);
    // Adapting to the content must be off, or the size set next would not hold; formatText() then
    // lays the runs out in it.
    line->ignoreContentAdaptWithSize(false);
    line->setContentSize(engine::Size(width, kLineHeight));
    line->formatText();

    const engine::Size size = box->getContentSize();
    line->setAnchorPoint(engine::Vec2(0, 1));
    line->setPosition(size.width, size.height);
    box->addChild(line.get());
    // The line starts with its left edge at the box's right edge and must leave completely: a 200
    // point line in a 300 point box travels 500 points in 5 s and ends at x = -200.
    const float distance = line->getContentSize().width + size.width;
    line->runAction(
        engine::Sequence::create(
            {engine::MoveBy::create(distance / kSpeed, engine::Vec2(-distance, 0)).get(),
             engine::RemoveSelf::create().get()})
            .get());
    return line.get();
}

}  // namespace mora
