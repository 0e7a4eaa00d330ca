/*
 * Turns a message into coloured runs, lays them out in a box picked by toast kind, and plays the
 * boxes one at a time. Both showTips overloads end in enqueue, which adds a hidden box to the
 * layer and to queue_ and calls showNext only when nothing is playing. From then on the chain
 * drives itself: the last action of each box removes it and calls showNext again, until the queue
 * is empty.
 */
#include "src/tips/RichTipsLayer.h"
#include "src/tips/TipsRichText.h"

#include <climits>
#include <cmath>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Utf8.h"
#include "src/moraDefine.h"
#include "src/tips/CurrentLayer.h"

namespace mora {

namespace {

constexpr engine::Color3B kWhite = engine::Color3B::white();

std::optional<TipsRun> richTag(const BraceTag& tag) {
    const std::string text(tag.text);
    switch (tag.letter) {
        case 't':
        case 'e': {
            auto index = tagNumber(tag, "c", 0, INT_MAX);
            // A missing or non-numeric index rejects the tag, and the piece stays plain text. A
            // number without a colour keeps the tag but draws it white, so {t=[x],c=[7]} gives a
            // white x.
            if (!index) return std::nullopt;
            auto color = colorType(*index);
            if (!color) return TipsRun{text, kWhite};
            return TipsRun{text, engine::Color3B(color->r, color->g, color->b), color->a};
        }
        case 'u': {
            auto r = tagNumber(tag, "c1", 0, 255), g = tagNumber(tag, "c2", 0, 255);
            auto b = tagNumber(tag, "c3", 0, 255), a = tagNumber(tag, "c4", 0, 255);
            if (!r || !g || !b || !a) return std::nullopt;
            return TipsRun{text, engine::Color3B(uint8_t(*r), uint8_t(*g), uint8_t(*b)),
                           uint8_t(*a)};
        }
        case 'o':
            return TipsRun{text, engine::Color3B(225, 0, 0)};
        default:
            return std::nullopt;
    }
}

}  // namespace

RichTipsLayer::RichTipsLayer() {
    setContentSize(engine::Director::getInstance()->getWinSize());
}

engine::RefPtr<RichTipsLayer> RichTipsLayer::create() {
    engine::RefPtr<RichTipsLayer> layer(new RichTipsLayer());
    CurrentLayer<RichTipsLayer>::slot() = layer.get();
    return layer;
}

engine::RefPtr<RichTipsLayer> RichTipsLayer::getInstance() {
    if (RichTipsLayer* layer = CurrentLayer<RichTipsLayer>::slot().get()) return layer;
    return create();
}

RichTipsLayer* RichTipsLayer::current() {
    return CurrentLayer<RichTipsLayer>::onScreen();
}

std::vector<TipsRun> RichTipsLayer::runsFor(const PieceList& msg) {
    return piecesToRuns(msg, "teuo", richTag, kWhite);
}

void RichTipsLayer::showTips(int tipsType, const std::string& msg,
                             std::optional<engine::Color3B> color) {
    enqueue(tipsType, {TipsRun{msg, color.value_or(kWhite)}});
}

void RichTipsLayer::showTips(int tipsType, const PieceList& msg) {
    enqueue(tipsType, runsFor(msg));
}

void RichTipsLayer::enqueue(int tipsType, std::vector<TipsRun> runs) {
    size_t left = kMaxTextBytes;
    for (size_t i = 0; i < runs.size(); ++i) {
        // left is the byte budget still free. With runs of 500 and 40 bytes, the second is cut to
        // the 12 left and any later run is dropped.
        if (runs[i].text.size() >= left) {
            engine::ui::utf8::cutTo(runs[i].text, left);
            runs.resize(i + 1);
            break;
        }
        left -= runs[i].text.size();
    }
    // A kind of our own making that has no box is drawn as a system toast.
    if (!tipsBoxSize.find(tipsType)) tipsType = tipsType::System;
    const engine::Size boxSize = *tipsBoxSize.find(tipsType);
    const std::string frame(*tipsBoxSprite.find(tipsType));

    auto box = engine::ui::Scale9Sprite::create(
        frame, engine::Rect(5, 5, boxSize.width - 10, boxSize.height - 10));
    box->setContentSize(boxSize);
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const engine::Size area = getContentSize();
    box->setPosition(area.width / 2, area.height / 2);
    box->setCascadeOpacityEnabled(true);

    auto text = richTextOfRuns(runs, kFontSize);
    const engine::Size natural = text->getNaturalSize();
    engine::Size textArea;
    // Too wide a text wraps at the full box width: in a box 300 wide, a natural size of 650 by 24
    // gets an area of 300 by 72.
    if (natural.width > boxSize.width - 25) {
        textArea =
            engine::Size(boxSize.width, std::ceil(natural.width / boxSize.width) * natural.height);
    } else {
        // A pixel of slack keeps the measured line from wrapping on rounding.
        textArea = engine::Size(std::ceil(natural.width) + 1, boxSize.height);
    }
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(textArea);
    text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const float centreY =
        tipsType == tipsType::Open ? textArea.height / 2 + 4 : textArea.height / 4 + 5;
    text->setPosition(boxSize.width / 2, centreY);
    box->addChild(text);

    box->setVisible(false);
    addChild(box);
    queue_.push_back(box);
    if (!showing_) showNext();
}

void RichTipsLayer::showNext() {
    if (queue_.empty()) {
        showing_ = false;
        // Forgetting the last end gives a toast after an idle stretch its full wait.
        cycleEnd_.reset();
        return;
    }
    showing_ = true;
    // A cycle ends on the first frame at or after its 0.85 s. The next one is reckoned
    // from the moment the last should have ended, so a queue keeps 0.85 s per toast
    // instead of gaining part of a frame each time.
    const double now = engine::Director::getInstance()->getTotalTime();
    double start = now;
    // If the last cycle was due at 10.00 and this frame is at 10.02, start is 10.00, the wait
    // shrinks to 0.38 and the next end is 10.85. A lag of kWait or more starts afresh from now,
    // which keeps the wait above zero.
    if (cycleEnd_ && now >= *cycleEnd_ && now - *cycleEnd_ < kWait) start = *cycleEnd_;
    cycleEnd_ = start + kCycle;
    const float wait = static_cast<float>(kWait - (now - start));
    engine::Node* box = queue_.front().get();
    box->setVisible(true);
    // This box is still at the front here, so queue_[1] is its successor. One queued after this
    // moment stays hidden until showNext reaches it.
    auto revealNext = engine::CallFunc::create([this] {
        if (queue_.size() > 1) queue_[1]->setVisible(true);
    });
    // queue_ still holds the box after removeFromParent, and it is popped before showNext so that
    // the front is the next toast.
    auto finish = engine::CallFunc::create([this, box] {
        box->removeFromParent();
        if (!queue_.empty() && queue_.front().get() == box) queue_.pop_front();
        showNext();
    });
    // The full wait of 0.4, the move of 0.15 and the fade of 0.3 add up to kCycle; change them
    // together.
    box->runAction(engine::Sequence::create(
        {engine::DelayTime::create(wait).get(),
         engine::MoveBy::create(0.15f, engine::Vec2(0, 30)).get(), revealNext.get(),
         engine::Spawn::create({engine::MoveBy::create(0.15f, engine::Vec2(0, 30)).get(),
                                engine::FadeOut::create(0.3f).get()})
             .get(),
         finish.get()}));
}

}  // namespace mora
