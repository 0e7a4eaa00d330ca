/*
 * Runs a draw as a chain of callbacks: Draw sends a request, the answer's event starts 36 arrow
 * steps, their end starts a shorter run to the won slot, and that run's end starts the reveal and
 * the prize's flight. callBackIndex_, endKey_, roundCount_ and round_ carry the state between
 * callbacks, while waiting_ and playing_ keep a second draw out. Slots are built before the arrow
 * is placed, because the arrow and the reveal read what is stored then. A played or refused answer
 * ends in finish().
 */
#include "src/game/activity/LotteryLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchCover.h"
#include "native/store/GlobalData.h"
#include "src/CountdownText.h"
#include "src/Formatted.h"
#include "src/game/MainScene.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/game/shop/ArtifactTipsLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

namespace {

constexpr const char* kClosedText = "未开启";
constexpr engine::Color4B kRed(255, 0, 0, 255);
constexpr engine::Color4B kWhite(255, 255, 255, 255);
// Above the layout: the spotlight, the flying prize over it, and the cover over everything.
constexpr int kSpotlightZ = 10, kFlyingZ = 11, kCoverZ = 12;

ActivityDataHandler* handler() {
    return activityHandler.get();
}

}  // namespace

engine::RefPtr<LotteryLayer> LotteryLayer::create() {
    engine::RefPtr<LotteryLayer> layer(new LotteryLayer());
    layer->createLayerMenu();
    return layer;
}

// The angle runs clockwise from the top, so sine gives x and cosine gives y. Slot 1 gives 0
// degrees and offset (0, 59.5); slot 4 gives 90 degrees and, up to rounding, (59.5, 0).
LotteryLayer::SlotPos LotteryLayer::slotGeometry(int slot) {
    SlotPos pos;
    pos.angel = 30.f * static_cast<float>(slot - 1);
    const double radians = pos.angel * std::numbers::pi / 180.0;
    pos.arrowX = static_cast<float>(kRadius * std::sin(radians));
    pos.arrowY = static_cast<float>(kRadius * std::cos(radians));
    return pos;
}

void LotteryLayer::createLayerMenu() {
    loadLayout(kLayout);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    auto cover = ui::TouchCover::create();
    cover->setContentSize(visible);
    cover->setVisible(false);
    addChild(cover.get(), kCoverZ);
    swallowLayer_ = cover.get();

    auto stencil = engine::Sprite::createWithSpriteFrameName(kStencilFrame);
    stencil_ = stencil.get();
    auto clipper = ui::ClippingNode::create(stencil.get());
    // Inverted, the clipper draws its dark layer outside the stencil, so the box under the stencil
    // stays lit. It is hidden until reveal() has moved the stencil.
    clipper->setInverted(true);
    clipper->setAlphaThreshold(0);
    clipper->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kSpotlightAlpha),
                                                 visible.width, visible.height)
                          .get());
    clipper->setVisible(false);
    addChild(clipper.get(), kSpotlightZ);
    clipper_ = clipper.get();

    onClick("Close_Button", [this] { clear(); });
    auto* draw = onClick("Draw_Button", [this] { onDraw(); });
    drawBtnPos_ = draw->getPosition();
    panel_ = seek<engine::Node>("Panel_Main");
    arrow_ = seek<engine::Sprite>("Arrow_Sprite");
    countLabel_ = seek<ui::Text>("Count_Label");
    timeLabel_ = seek<ui::Text>("Time_Label");
    // setArrow reads relativePos_, drawBtnPos_ and arrow_, so it has to follow this loop and the
    // lookups above.
    for (int slot = 1; slot <= kSlots; ++slot) buildSlot(slot);
    setArrow(1);

    listen("Update_Free_Count", [this] { onFreeCount(); });
    listen("Play_Lottery_Action", [this] { onPlay(); });
}

void LotteryLayer::buildSlot(int slot) {
    const auto index = static_cast<size_t>(slot - 1);
    auto* box = seek<ui::Button>(formatted("Item_Box_%d", slot));
    SlotPos& pos = relativePos_[index];
    // Filled even for a slot without a prize, because the arrow still passes over it.
    pos = slotGeometry(slot);
    // The box's position is in its parent's space; it goes through world space into this layer's,
    // where the stencil and the flying copy are placed.
    const engine::Vec2 onScreen =
        convertToNodeSpace(box->getParent()->convertToWorldSpace(box->getPosition()));
    pos.x = onScreen.x;
    pos.y = onScreen.y;

    const ActivityDataHandler* activities = handler();
    const auto* rows = activities ? &activities->getLotteryList() : nullptr;
    // A row past the table, or one without an award, leaves its box empty and deaf.
    if (!rows || index >= rows->size() || (*rows)[index].awardList.empty()) {
        box->setTouchEnabled(false);
        return;
    }
    // Copied into the slot and the click callback, so neither depends on the handler's table
    // afterwards.
    const AwardItem award = (*rows)[index].awardList.front();
    slotAwards_[index] = award;
    auto item = makeItem(award);
    box->addChild(item.get());
    itemNodeList_[index] = item.get();
    box->addClickEventListener([this, award](ui::Widget*) { openCard(award); });
}

engine::RefPtr<engine::Node> LotteryLayer::makeItem(const AwardItem& award) const {
    auto item = ui::LayoutReader::load(kItemLayout);
    item->setPosition(engine::Vec2(5, 5));
    seek<engine::Sprite>(item.get(), "Item_Sprite")
        ->setSpriteFrame(formatted("%d.png", award.itemId));
    seek<ui::Text>(item.get(), "Number_Label")->setString(formatted("%d", award.itemCount));
    return item;
}

void LotteryLayer::openCard(const AwardItem& award) {
    if (award.itemType == ItemType::Tools) {
        auto card = ToolsTipsLayer::create();
        card->createLayerMenu(award.itemId, true);
        addChild(card.get());
    } else if (award.itemType == ItemType::Equip) {
        auto card = ArtifactTipsLayer::create();
        card->createLayerMenu(GlobalData::getInstance()->getEquipItemInXml(award.itemId));
        addChild(card.get());
    }
}

void LotteryLayer::onFreeCount() {
    const ActivityDataHandler* activities = handler();
    if (!activities) return;
    countLabel_->setString(formatted("%d次", activities->getLotteryFreeCount()));
    // A repeated event would otherwise leave two timers lowering left_. A time of 0 or below
    // starts no timer.
    stopTracked(tickSchedule_);
    left_ = std::max(activities->getFreeTime(), 0);
    if (left_ == 0) {
        showClosed();
        return;
    }
    timeLabel_->setTextColor(kWhite);
    timeLabel_->setString(countdownText(left_));
    tickSchedule_ = repeatTracked([this](float) { tick(); }, 1.f);
}

void LotteryLayer::showClosed() {
    timeLabel_->setTextColor(kRed);
    timeLabel_->setString(kClosedText);
}

// Draws the time, then lowers it: with left_ at 1 this draws 1 second and stores 0, and the next
// tick stops the timer.
void LotteryLayer::tick() {
    if (left_ <= 0) {
        stopTracked(tickSchedule_);
        showClosed();
        return;
    }
    timeLabel_->setString(countdownText(left_));
    left_ = std::max(left_ - 1, 0);
}

void LotteryLayer::onDraw() {
    // One draw at a time: a release waits for its answer, or for a while when a refusal
    // brings none.
    if (waiting_ || playing_) return;
    // Sets up the first leg, three full turns that start and end at slot 1, where the arrow rests
    // between draws.
    callBackIndex_ = 1;
    round_ = 1;
    roundCount_ = kSpinSteps;
    endKey_ = 1;
    ActivityDataHandler* activities = handler();
    if (!activities) return;
    waiting_ = true;
    waitTimer_ = scheduleOnce([this] { waiting_ = false; }, kAnswerWait);
    activities->requestLuckDraw();
}

// The range test comes first to keep the index inside the array. A node is stored only together
// with an award, so reveal() can use both without testing.
bool LotteryLayer::playable(int slot) const {
    return slot >= 1 && slot <= kSlots && itemNodeList_[static_cast<size_t>(slot - 1)];
}

void LotteryLayer::onPlay() {
    const ActivityDataHandler* activities = handler();
    if (!activities) return;
    if (playing_) {
        // Its prize is in the bag already; the counters asked for at the end follow it.
        engine::log("lottery: a draw's answer came while the arrow moved; not played");
        return;
    }
    waiting_ = false;
    // Left running, the timer could cut short a later draw's wait: with an answer at 1 second and
    // a new draw at 2, that draw would be released at 3.
    unschedule(waitTimer_);
    const int won = activities->getLotteryId();
    if (!playable(won)) {
        engine::log("lottery: won slot %d has no box on the wheel; not played", won);
        finish();
        return;
    }
    playing_ = true;
    swallowLayer_->setVisible(true);
    runSteps();
}

void LotteryLayer::runSteps() {
    // endKey and roundCount come from 1..12 and 36 only, so the count always reaches the end.
    std::vector<engine::RefPtr<engine::FiniteTimeAction>> keep;
    int count = 1;
    do {
        // With roundCount_ 36 and endKey_ 1 the count goes 2 to 36 and back to 1, which is 36
        // steps or about 2.9 seconds. With 12 and a won slot of 5 it goes 2, 3, 4, 5. Testing
        // after the step makes a won slot 1 a full turn instead of no move.
        count = count % roundCount_ + 1;
        keep.push_back(engine::CallFunc::create([this] { step(); }));
        keep.push_back(engine::DelayTime::create(kStepDelay));
    } while (count != endKey_);
    keep.push_back(engine::CallFunc::create([this] { sequenceEnded(); }));
    // These are borrowed pointers, so keep has to hold the actions until the sequence is created.
    std::vector<engine::FiniteTimeAction*> actions;
    for (const auto& a : keep) actions.push_back(a.get());
    arrow_->runAction(engine::Sequence::create(actions).get());
}

void LotteryLayer::step() {
    callBackIndex_ = callBackIndex_ % kSlots + 1;
    setArrow(callBackIndex_);
}

void LotteryLayer::setArrow(int slot) {
    const SlotPos& pos = relativePos(slot);
    arrow_->setRotation(pos.angel);
    arrow_->setPosition(drawBtnPos_ + engine::Vec2(pos.arrowX, pos.arrowY));
}

// Both legs end here, and round_ tells them apart: 1 after the opening turns, 0 after the run to
// the won slot. The prize is read and tested again because the id may have changed, or the handler
// gone, since the arrow started.
void LotteryLayer::sequenceEnded() {
    if (round_ != 1) {
        reveal();
        return;
    }
    const ActivityDataHandler* activities = handler();
    const int won = activities ? activities->getLotteryId() : 0;
    if (!playable(won)) {
        engine::log("lottery: won slot %d has no box on the wheel; not played", won);
        finish();
        return;
    }
    endKey_ = won;
    roundCount_ = kSlots;
    round_ = 0;
    runSteps();
}

// Needs an endKey_ that passed playable(). The box's own item is hidden while a copy flies, so the
// prize seems to leave the box; arrived() shows it again.
void LotteryLayer::reveal() {
    const auto index = static_cast<size_t>(endKey_ - 1);
    const SlotPos& pos = relativePos_[index];
    itemNodeList_[index]->setVisible(false);
    stencil_->setPosition(engine::Vec2(pos.x, pos.y));
    clipper_->setVisible(true);

    flying_ = makeItem(*slotAwards_[index]);
    flying_->setPosition(engine::Vec2(pos.x - kCopyOffset, pos.y - kCopyOffset));
    addChild(flying_.get(), kFlyingZ);
    const engine::Vec2 bag = convertToNodeSpace(packageBtnPos);
    flying_->runAction(
        engine::Sequence::create(
            {engine::DelayTime::create(kSpotlightTime).get(),
             engine::Spawn::create({engine::ScaleTo::create(kFlightTime, kFlightScale).get(),
                                    engine::MoveTo::create(kFlightTime, bag).get()})
                 .get(),
             engine::CallFunc::create([this] { arrived(); }).get()})
            .get());
}

void LotteryLayer::arrived() {
    showReceivedItem(GlobalData::getInstance()->getMessage("Get_Item_Msg"));
    itemNodeList_[static_cast<size_t>(endKey_ - 1)]->setVisible(true);
    callBackIndex_ = 1;
    setArrow(1);
    if (flying_) flying_->removeFromParent();
    flying_.reset();
    clipper_->setVisible(false);
    finish();
}

void LotteryLayer::finish() {
    playing_ = false;
    swallowLayer_->setVisible(false);
    if (ActivityDataHandler* activities = handler()) activities->requestOpenLottery();
}

void LotteryLayer::clear() {
    stopTracked(tickSchedule_);
    close();
}

}  // namespace mora
