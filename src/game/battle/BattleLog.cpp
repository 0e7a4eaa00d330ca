#include "src/game/battle/BattleLog.h"

#include <algorithm>
#include <cmath>

#include "src/game/battle/BattleRichText.h"

namespace mora {
namespace {

constexpr float kLineHeight = 18;
constexpr float kWrapMargin = 18;
constexpr float kLeft = 10;
constexpr float kGap = 10;

}  // namespace

BattleLog::BattleLog(engine::Node* panel) : area_(engine::Node::create()) {
    engine::Size size = panel->getContentSize();
    area_->setName("Battle_Log");
    area_->setContentSize(engine::Size(size.width, std::max(0.f, size.height - 20)));
    area_->setPosition(0, 8);
    panel->addChild(area_.get());
}

void BattleLog::addLine(const BattleSentence& sentence) {
    const engine::Size area = area_->getContentSize();
    auto text = engine::ui::RichText::create();
    pushBackSentence(*text, sentence);
    engine::Size natural = text->getNaturalSize();
    float height = kLineHeight;
    if (natural.width > area.width - kWrapMargin && area.width > 0)
        height = std::ceil(natural.width / area.width) * natural.height;
    // Size first: the runs are then laid out once, in the fixed box.
    text->setContentSize(engine::Size(area.width, height));
    text->ignoreContentAdaptWithSize(false);
    text->setAnchorPoint(engine::Vec2(0, 0));
    text->setPosition(kLeft, 0);
    area_->addChild(text.get());

    // Older lines move up by the new line's height; the oldest drop out once that many new
    // lines of this height would fill the area.
    for (Line& old : lines_) {
        ++old.newer;
        if (height * static_cast<float>(old.newer) < area.height) {
            old.text->setPositionY(old.text->getPositionY() + height + kGap);
        } else {
            old.text->removeFromParent();
            old.text.reset();
        }
    }
    while (!lines_.empty() && !lines_.front().text) lines_.pop_front();
    lines_.push_back({text, 0});
}

}  // namespace mora
