/*
 * Runs the three kinds of toast in a headless scene and checks their timing, size, position and
 * text. The tests call the show functions directly, or put a message in the data store and
 * dispatch the event that announces it. They then advance the app's clock and read the layers'
 * children. Rich toasts wait in a queue, whereas system and attribute labels appear at once and
 * push older ones up. The clock moves only when a test advances it, so the times given in the
 * tests add up from the first toast.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/platform/FontRasterizer.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/moraDefine.h"
#include "src/tips/AttributeTipsLayer.h"
#include "src/tips/ErrorInfo.h"
#include "src/tips/MessageInfo.h"
#include "src/tips/RichTipsLayer.h"
#include "src/tips/ShowTips.h"
#include "src/tips/SystemTipsLayer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

using engine::Vec2;
using engine::ui::RichText;
using engine::ui::Scale9Sprite;

// A running scene with the three toast layers at their z-orders, as the main scene has.
class ToastFixture : public ::testing::Test {
protected:
    // The store is a singleton, so it is dropped before and after each test to keep one test's
    // messages out of the next.
    void SetUp() override {
        mora::GlobalData::destroyInstance();
        engine::test::HeadlessRender::useGeneratedAssets();
        scene = engine::Scene::create();
        system = mora::SystemTipsLayer::create();
        attribute = mora::AttributeTipsLayer::create();
        rich = mora::RichTipsLayer::create();
        scene->addChild(system, mora::SystemTipsLayer::kZOrder);
        scene->addChild(attribute, mora::AttributeTipsLayer::kZOrder);
        scene->addChild(rich, mora::RichTipsLayer::kZOrder);
        app.run(scene);
    }
    void TearDown() override { mora::GlobalData::destroyInstance(); }

    // Finished toasts leave the layer, so an index into this list is a place in the current queue
    // and not a fixed toast. A child of another type would show up as a null entry.
    std::vector<Scale9Sprite*> boxes() const {
        std::vector<Scale9Sprite*> out;
        for (const auto& child : rich->getChildren())
            out.push_back(dynamic_cast<Scale9Sprite*>(child.get()));
        return out;
    }
    static RichText* textOf(Scale9Sprite* box) {
        for (const auto& child : box->getChildren())
            if (auto* text = dynamic_cast<RichText*>(child.get())) return text;
        return nullptr;
    }
    // Needs a box that has a text, since the result of textOf() is used unchecked.
    static std::string wholeText(Scale9Sprite* box) {
        std::string s;
        for (const auto& e : textOf(box)->getElements()) s += e.text;
        return s;
    }
    std::vector<engine::ui::Text*> labels(engine::Node* layer) const {
        std::vector<engine::ui::Text*> out;
        for (const auto& child : layer->getChildren())
            out.push_back(dynamic_cast<engine::ui::Text*>(child.get()));
        return out;
    }

    // Declared first and therefore destroyed last, after the scene and layer references below have
    // been released.
    engine::test::TestApp app;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<mora::SystemTipsLayer> system;
    engine::RefPtr<mora::AttributeTipsLayer> attribute;
    engine::RefPtr<mora::RichTipsLayer> rich;
};

TEST_F(ToastFixture, RichToastsShowOneAfterAnotherInRequestOrder) {
    for (int i = 1; i <= 5; ++i)
        mora::showRichTips(mora::tipsType::System, "tip " + std::to_string(i));
    auto queued = boxes();
    // The boxes of waiting toasts exist from the moment of the request and are merely hidden.
    ASSERT_EQ(queued.size(), 5u);
    EXPECT_TRUE(queued[0]->isVisible());
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(queued[i]->isVisible());
    EXPECT_EQ(queued[0]->getPosition(), Vec2(576, 384));

    // The expected height is 384 + 30 * (0.13 / 0.15) = 410. That fits a box that rests for 0.40 s
    // and then rises 30 in 0.15 s, of which 0.13 s have passed. The tolerance of 1.5 allows for
    // the clock moving in frames.
    app.advance(0.53);
    EXPECT_FALSE(queued[1]->isVisible());
    EXPECT_NEAR(queued[0]->getPosition().y, 384 + 30 * (0.13 / 0.15), 1.5);
    app.advance(0.04);  // 0.57 s
    EXPECT_TRUE(queued[1]->isVisible());
    EXPECT_EQ(queued[1]->getPosition(), Vec2(576, 384));
    // The first box is still on the layer while the second already shows, so the two overlap for a
    // while.
    EXPECT_EQ(boxes().size(), 5u);

    app.advance(0.30);  // 0.87 s: the first is gone, the second runs its own cycle
    ASSERT_EQ(boxes().size(), 4u);
    EXPECT_EQ(wholeText(boxes()[0]), "tip 2");

    // The last of five toasts is still there at 4.23 s and gone by 4.28 s, so each takes about
    // 0.85 s of the queue, even though the next box becomes visible earlier than that.
    app.advance(4.23 - 0.87);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(wholeText(boxes()[0]), "tip 5");
    EXPECT_TRUE(rich->isShowing());
    app.advance(0.05);  // 4.28 s
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(rich->isShowing());

    // Idle again: a new toast starts a cycle of its own at once.
    mora::showRichTips(mora::tipsType::Get, "again");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0]->isVisible());
}

TEST_F(ToastFixture, BoxesKeepTheirKindsSizeAndPlaceTheText) {
    mora::showRichTips(mora::tipsType::Open,
                       mora::PieceList{"探索", "{o=[12]}",
                                       "级开启，可得到元宝等大量珍稀道具及杀戮爆装的乐趣哟。"});
    mora::showRichTips(mora::tipsType::Get, "短");
    mora::showRichTips(mora::tipsType::System, std::string(60, 'W'));
    auto queued = boxes();
    ASSERT_EQ(queued.size(), 3u);

    // The kind fixes the box: 421 by 66 for Open, 492 by 50 for Get and 421 by 50 for System,
    // whatever the length of the text.
    EXPECT_EQ(queued[0]->getContentSize(), engine::Size(421, 66));
    EXPECT_EQ(queued[0]->getPictureName(), "tips_box_2.png");
    // The stretchable middle leaves a border of 5 on each side: 421 - 10 = 411 and 66 - 10 = 56.
    EXPECT_EQ(queued[0]->getCapInsets(), engine::Rect(5, 5, 411, 56));
    RichText* gate = textOf(queued[0]);
    ASSERT_EQ(gate->getElements().size(), 3u);
    EXPECT_EQ(gate->getElements()[1].color, engine::Color3B(225, 0, 0));
    EXPECT_EQ(gate->getElements()[1].fontSize, 24);

    EXPECT_EQ(queued[1]->getContentSize(), engine::Size(492, 50));
    EXPECT_EQ(queued[1]->getPictureName(), "tips_box_1.png");
    RichText* shortText = textOf(queued[1]);
    EXPECT_EQ(shortText->getContentSize().height, 50);
    // A quarter of the text's height plus 5, here 12.5 + 5 = 17.5. The x below is half of the box
    // width of 492.
    EXPECT_FLOAT_EQ(shortText->getPosition().y, 50 / 4.f + 5);
    EXPECT_FLOAT_EQ(shortText->getPosition().x, 246);

    // A text wider than the box wraps to the box width and the box keeps its size.
    RichText* wide = textOf(queued[2]);
    EXPECT_EQ(queued[2]->getContentSize(), engine::Size(421, 50));
    EXPECT_EQ(wide->getContentSize().width, 421);
    EXPECT_GT(wide->getLineCount(), 1u);
    // The same rule as for the short text, but using the taller wrapped height, so the text moves
    // up as it gains lines.
    EXPECT_FLOAT_EQ(wide->getPosition().y, wide->getContentSize().height / 4 + 5);

    // The level gate is short enough for one line; kind 3 centres its text higher.
    EXPECT_FLOAT_EQ(gate->getPosition().y, gate->getContentSize().height / 2 + 4);
}

// A new system label enters below the centre at a larger scale and moves into place, while each
// older label moves up by one step of 20.
TEST_F(ToastFixture, SystemToastPushesOlderLabelsUp) {
    mora::showSystemTips("一");
    app.advance(0.3);
    mora::showSystemTips("二");
    app.advance(0.3);
    auto before = labels(system);
    ASSERT_EQ(before.size(), 2u);
    const float first = before[0]->getPosition().y, second = before[1]->getPosition().y;
    EXPECT_FLOAT_EQ(second, 384);
    // One newer label has arrived since, so the first stands one step above the centre: 384 + 20.
    EXPECT_FLOAT_EQ(first, 404);

    mora::showSystemTips("三", engine::Color3B(255, 0, 0));
    auto now = labels(system);
    ASSERT_EQ(now.size(), 3u);
    // Read before any time passes: the label starts 50 below its resting place at 1.5 times its
    // size, and reaches 384 at normal size within the next 0.25 s.
    EXPECT_EQ(now[2]->getPosition(), Vec2(576, 334));
    EXPECT_FLOAT_EQ(now[2]->getScale(), 1.5f);
    EXPECT_EQ(now[2]->getTextColor(), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(now[2]->getFontSize(), 20);
    app.advance(0.25);
    EXPECT_FLOAT_EQ(now[0]->getPosition().y, first + 20);
    EXPECT_FLOAT_EQ(now[1]->getPosition().y, second + 20);
    EXPECT_FLOAT_EQ(now[2]->getPosition().y, 384);
    EXPECT_FLOAT_EQ(now[2]->getScale(), 1.0f);

    // 2 s, then a 1 s fade: the first label is gone 3 s after it came.
    app.advance(3.0 - 0.85 + 0.05);
    // The clock now stands at 0.85 + 2.20 = 3.05 s. The second label came at 0.3 s and so lasts
    // until about 3.3 s, which leaves it and the third.
    EXPECT_EQ(labels(system).size(), 2u);
}

// Attribute labels do not slide in like system labels: each stays at the position it was given
// until a newer one pushes it up by 25.
TEST_F(ToastFixture, AttributeFloatStaysWhereItIsPut) {
    mora::showAttributeTips("攻击+10", engine::Color3B(0, 255, 0), Vec2(300, 500));
    mora::showAttributeTips("防御-5");
    auto floats = labels(attribute);
    ASSERT_EQ(floats.size(), 2u);
    // The second call gave neither colour nor position, so blue and the centre height of 384
    // checked below are the defaults.
    EXPECT_EQ(floats[1]->getTextColor(), engine::Color4B(0, 0, 255, 255));
    EXPECT_EQ(floats[1]->getFontSize(), 25);
    app.advance(0.3);
    EXPECT_FLOAT_EQ(floats[0]->getPosition().y, 500 + 25);  // pushed by the second only
    EXPECT_FLOAT_EQ(floats[0]->getPosition().x, 300);
    EXPECT_FLOAT_EQ(floats[1]->getPosition().y, 384);

    mora::showAttributeTips("暴击+1%", engine::Color3B(0, 255, 0), Vec2(300, 500));
    app.advance(0.3);
    // The newest label keeps its own height: a push moves only labels that were there before it.
    EXPECT_FLOAT_EQ(labels(attribute)[2]->getPosition().y, 500);
}

TEST_F(ToastFixture, ToastsWithoutALayerOnTheRunningSceneAreDropped) {
    // The loading scene has no toast layers; the old scene's go with it.
    app.run(engine::Scene::create());
    // The fixture's references would keep the old layers alive, so they are released before
    // current() is expected to be null.
    scene = nullptr;
    system = nullptr;
    attribute = nullptr;
    rich = nullptr;
    app.step(2);
    EXPECT_EQ(mora::RichTipsLayer::current(), nullptr);
    mora::showRichTips(mora::tipsType::System, "lost");
    mora::showSystemTips("lost");
    mora::showAttributeTips("lost");
    // Three calls, one for each kind of toast, leave one log entry each.
    EXPECT_EQ(app.logs().count("toast dropped"), 3u);

    // A layer that exists but is not on the running scene takes nothing either.
    auto offScreen = mora::RichTipsLayer::create();
    mora::showRichTips(mora::tipsType::System, "lost");
    EXPECT_EQ(offScreen->queuedCount(), 0u);
    // getInstance() still finds the layer that is off the screen, so finding an instance does not
    // prove that a toast can be shown.
    EXPECT_EQ(mora::RichTipsLayer::getInstance().get(), offScreen.get());
}

TEST_F(ToastFixture, ErrorInfoShowsTheCodesTextOnceAsASystemToast) {
    engine::EventDispatcher& events = app.director()->getEventDispatcher();
    mora::GlobalData* store = mora::GlobalData::getInstance();

    mora::ErrorInfo::registerEventListener();
    // The event carries no text of its own; the listener reads the stored message, which must
    // therefore be set before the dispatch.
    store->setMessage("Error_Info", "3001");
    events.dispatchCustom("Error_Info");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(wholeText(boxes()[0]), "元宝不足");
    // 421 by 50 is the box of the System kind.
    EXPECT_EQ(boxes()[0]->getContentSize(), engine::Size(421, 50));
    EXPECT_EQ(textOf(boxes()[0])->getElements()[0].color, engine::Color3B::white());

    // A number without a text, a word, an empty message and a number too large for a code each add
    // no box.
    for (const char* code : {"3999", "abc", "", "99999999999"}) {
        store->setMessage("Error_Info", code);
        events.dispatchCustom("Error_Info");
    }
    EXPECT_EQ(boxes().size(), 1u);

    store->setMessage("Error_Info", "10001");
    events.dispatchCustom("Error_Info");
    // No time has passed since the first error, so its box is still on the layer and the new one
    // queues behind it.
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(wholeText(boxes()[1]), "与服务器的连接已断开，请检查网络");
}

// A server message is shown literally: its tags stay visible as one white run, unlike a tag passed
// as a piece of its own, which is coloured.
TEST_F(ToastFixture, MessageInfoIsShownAsItCame) {
    mora::MessageInfo::registerEventListener();
    const std::string text = "恭喜{o=[12]}获得{t=[刀],c=[4]}";
    mora::GlobalData::getInstance()->setMessage("Message_Info", text);
    app.director()->getEventDispatcher().dispatchCustom("Message_Info");
    ASSERT_EQ(boxes().size(), 1u);
    const auto& elements = textOf(boxes()[0])->getElements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].text, text);
    EXPECT_EQ(elements[0].color, engine::Color3B::white());
}

TEST_F(ToastFixture, AHugeTextFromTheServerIsCutBeforeItIsLaidOut) {
    mora::MessageInfo::registerEventListener();
    std::string text;
    // 50,000 repeats of 4 bytes make 200,000 bytes of tag openings that are never closed. The text
    // is plain ASCII, so a cut at any byte splits no character.
    for (int i = 0; i < 50000; ++i) text += "{R=[";
    mora::GlobalData::getInstance()->setMessage("Message_Info", text);
    // The rasterizer's counter runs on across tests, so only the difference is meaningful.
    const uint64_t before = engine::FontRasterizer::instance().glyphsMeasured();
    app.director()->getEventDispatcher().dispatchCustom("Message_Info");
    // The first piece alone fills the limit, so nothing of the two later pieces may appear in the
    // box.
    mora::showRichTips(mora::tipsType::System, mora::PieceList{text, "{o=[12]}", text});
    mora::showSystemTips(text);
    const uint64_t measured = engine::FontRasterizer::instance().glyphsMeasured() - before;

    ASSERT_EQ(boxes().size(), 2u);
    for (auto* box : boxes()) {
        const std::string shown = wholeText(box);
        EXPECT_EQ(shown.size(), mora::RichTipsLayer::kMaxTextBytes);
        EXPECT_EQ(shown, text.substr(0, shown.size()));
    }
    ASSERT_EQ(labels(system.get()).size(), 1u);
    EXPECT_EQ(labels(system.get())[0]->getString().size(), mora::LabelTipsLayer::kMaxTextBytes);
    // The bound depends on the cut length and not on the length received, so measuring the full
    // text before cutting it would exceed the bound.
    EXPECT_LE(measured, 20u * mora::RichTipsLayer::kMaxTextBytes);
}

// An item name may look like markup. It travels as a literal piece with its own colour, so
// "{o=[1]}刀" comes out unchanged between the lead text and the count.
TEST(ReceivedTips, NameIsARunOfItsOwn) {
    auto pieces = mora::receivedTipsPieces("{o=[1]}刀", 4, 3);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text, "获得");
    EXPECT_TRUE(pieces[1].isLiteral());
    EXPECT_EQ(pieces[1].text, "{o=[1]}刀");
    EXPECT_EQ(*pieces[1].literalColor, engine::Color4B(0xF0, 0x4E, 0xFF, 255));
    EXPECT_EQ(pieces[2].text, "*3");
    // The last argument switches the lead text to the purchase wording.
    EXPECT_EQ(mora::receivedTipsPieces("x", 9, 1, true)[0].text, "购买成功，获得");
    // The second argument picks the name's colour: 4 gave purple above, and 9 falls to white.
    EXPECT_EQ(*mora::receivedTipsPieces("x", 9, 1)[1].literalColor,
              engine::Color4B(255, 255, 255, 255));
}

}  // namespace
