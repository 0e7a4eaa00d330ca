// Touch behaviour of the basic widgets through the real dispatcher.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TouchCover.h"
#include "tests/support/TestApp.h"

namespace engine::ui {
namespace {

using Events = std::vector<TouchEventType>;

// Gives every test a running scene, so that touches go through the app to real widgets and are not
// faked by calling handlers.
class UiWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        app_.run(scene_.get());
    }

    // A 100x50 button centred at (200, 200) that records its events.
    RefPtr<Button> addButton(const std::string& name, Events& events, Vec2 at = {200, 200}) {
        RefPtr<Button> b = Button::create();
        b->setName(name);
        b->setContentSize(Size(100, 50));
        b->setPosition(at);
        // The listener keeps a reference to the caller's vector, so the vector must outlive every
        // touch on the button.
        b->addTouchEventListener([&events](Widget*, TouchEventType t) { events.push_back(t); });
        scene_->addChild(b.get());
        return b;
    }

    test::TestApp app_;
    RefPtr<Scene> scene_;
};

TEST_F(UiWidgetTest, TapFiresBeganThenEndedOnce) {
    Events events;
    int clicks = 0;
    RefPtr<Button> b = addButton("Ok_Button", events);
    b->addClickEventListener([&clicks](Widget*) { ++clicks; });
    // Asserted, because the checks below mean nothing if the tap did not go through.
    ASSERT_TRUE(app_.tap("Ok_Button"));
    EXPECT_EQ(events, (Events{TouchEventType::Began, TouchEventType::Ended}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiWidgetTest, ZoomWhilePressedAndBackOnRelease) {
    Events events;
    RefPtr<Button> b = addButton("Zoom_Button", events);
    // A scale other than 1 shows that the zoom multiplies the button's own scale: 0.5 * 1.1 =
    // 0.55. Setting the scale to 1.1 outright would fail.
    b->setScale(0.5f);
    b->setPressedActionEnabled(true);
    app_.press("Zoom_Button");
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.55f);
    EXPECT_FLOAT_EQ(b->getScaleY(), 0.55f);
    // Leaving the button drops the pressed look; coming back restores it.
    app_.moveBy(Vec2(200, 0));
    // The finger is still down here, so the zoom follows the highlight and does not wait for the
    // release.
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.5f);
    app_.moveBy(Vec2(-200, 0));
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.55f);
    app_.release();
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.5f);
    // The finger came back before it was lifted, so the trip outside does not turn the release
    // into a cancel.
    EXPECT_EQ(events.back(), TouchEventType::Ended);

    // Without the option the button keeps its scale.
    b->setPressedActionEnabled(false);
    app_.press("Zoom_Button");
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.5f);
    app_.release();
}

TEST_F(UiWidgetTest, ReleaseOutsideIsCancelledNotEnded) {
    Events events;
    int clicks = 0;
    RefPtr<Button> b = addButton("Drag_Button", events);
    b->addClickEventListener([&clicks](Widget*) { ++clicks; });
    app_.press("Drag_Button");
    // The button covers y from 175 to 225, so a move of 100 ends outside it wherever the press
    // began.
    app_.moveBy(Vec2(0, 100));
    app_.release();
    EXPECT_EQ(events,
              (Events{TouchEventType::Began, TouchEventType::Moved, TouchEventType::Canceled}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(UiWidgetTest, DisabledOrTouchOffButtonTakesNoTouchAndLetsItThrough) {
    Events below, top;
    addButton("Below_Button", below);
    // Both buttons sit at the same spot. The later one lies on top, so a tap aimed at it reaches
    // the lower one only when the top one lets it through.
    RefPtr<Button> b = addButton("Top_Button", top);

    b->setEnabled(false);
    app_.tap("Top_Button");
    EXPECT_TRUE(top.empty());
    // The lower button gets the whole tap, Began as well as Ended.
    EXPECT_EQ(below, (Events{TouchEventType::Began, TouchEventType::Ended}));

    below.clear();
    b->setEnabled(true);
    b->setTouchEnabled(false);
    app_.tap("Top_Button");
    EXPECT_TRUE(top.empty());
    // Turning touch off has the same effect on the touch as disabling the button.
    EXPECT_EQ(below.size(), 2u);

    // Enabled again, it swallows: the one below hears nothing.
    below.clear();
    b->setTouchEnabled(true);
    app_.tap("Top_Button");
    EXPECT_EQ(top.size(), 2u);
    EXPECT_TRUE(below.empty());

    // Without swallowing both get the tap.
    top.clear();
    // Swallowing is the only thing changed here; the top button still takes touches itself.
    b->setSwallowTouches(false);
    app_.tap("Top_Button");
    EXPECT_EQ(top.size(), 2u);
    EXPECT_EQ(below.size(), 2u);
}

TEST_F(UiWidgetTest, DisablingDuringAPressCancelsIt) {
    Events events;
    RefPtr<Button> b = addButton("Busy_Button", events);
    app_.press("Busy_Button");
    // The finger is still down. The press has to end in Canceled, and the release that follows
    // must add no second closing event.
    b->setEnabled(false);
    app_.release();
    EXPECT_EQ(events, (Events{TouchEventType::Began, TouchEventType::Canceled}));
}

TEST_F(UiWidgetTest, ButtonRemovingItselfFromItsCallbackIsSafe) {
    Events events;
    RefPtr<Button> b = addButton("Close_Button", events);
    WeakPtr<Button> weak(b.get());
    b->addClickEventListener([](Widget* w) { w->removeFromParent(); });
    // Drops the test's own reference, leaving the scene as the owner the test knows of. The button
    // then loses that owner in the middle of its own click callback.
    b = nullptr;
    app_.tap("Close_Button");
    EXPECT_EQ(app_.find("Close_Button"), nullptr);
    // The button has to be gone only after the next step, so references held while the tap is
    // handled may last until then.
    app_.step();
    EXPECT_FALSE(weak);
}

TEST_F(UiWidgetTest, ButtonSizeFollowsItsPictureUnlessSet) {
    RefPtr<Button> b = Button::create("no_such_frame.png");
    // A missing picture still gives a box to press.
    EXPECT_GT(b->getContentSize().width, 0);
    b->setContentSize(Size(190, 70));
    // A size set by hand outlasts a change of picture: the new picture is stretched to 190x70 and
    // does not bring its own size.
    b->loadTextureNormal("other_missing.png");
    EXPECT_EQ(b->getContentSize(), Size(190, 70));
}

TEST_F(UiWidgetTest, CheckBoxTapTogglesAndReports) {
    RefPtr<CheckBox> c = CheckBox::create();
    c->setName("Lock_Check");
    c->setContentSize(Size(40, 40));
    c->setPosition(Vec2(300, 300));
    std::vector<CheckBox::EventType> events;
    // This is the check box's own event, sent when the state flips, and not the touch events the
    // button tests record.
    c->addEventListener([&events](CheckBox*, CheckBox::EventType t) { events.push_back(t); });
    scene_->addChild(c.get());

    app_.tap("Lock_Check");
    EXPECT_TRUE(c->isSelected());
    app_.tap("Lock_Check");
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(events, (std::vector<CheckBox::EventType>{CheckBox::EventType::Selected,
                                                        CheckBox::EventType::Unselected}));
    // Setting the state from code is quiet.
    c->setSelected(true);
    EXPECT_EQ(events.size(), 2u);
    // A press dragged off the box changes nothing.
    app_.press("Lock_Check");
    app_.moveBy(Vec2(100, 0));
    app_.release();
    // It was selected from code just above, so a toggle by the dragged press would show up here as
    // unselected.
    EXPECT_TRUE(c->isSelected());
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(UiWidgetTest, ClippedPanelHidesItsChildrenFromTouches) {
    RefPtr<Layout> panel = Layout::create(Size(100, 100));
    panel->setClippingEnabled(true);
    panel->setPosition(Vec2(0, 0));
    scene_->addChild(panel.get());
    Events events;
    RefPtr<Button> b = Button::create();
    b->setContentSize(Size(60, 60));
    b->setPosition(Vec2(100, 50));  // half inside, half outside the panel
    b->addTouchEventListener([&events](Widget*, TouchEventType t) { events.push_back(t); });
    panel->addChild(b.get());

    // The button covers x from 70 to 130 and the panel ends at 100. x = 120 is on the button but
    // clipped away, while x = 90 is inside both.
    app_.touchAt(Vec2(120, 50));
    EXPECT_TRUE(events.empty());
    app_.touchAt(Vec2(90, 50));
    EXPECT_EQ(events.size(), 2u);
    panel->setClippingEnabled(false);
    app_.touchAt(Vec2(120, 50));
    // With clipping off, the same point now hits, adding Began and Ended to the two events from
    // before.
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(UiWidgetTest, TouchCoverSwallowsEverythingBelowButNotTheDialog) {
    Events below, dialogButton;
    addButton("Below_Button", below);
    RefPtr<Layer> dialog = Layer::create();
    RefPtr<TouchCover> cover = TouchCover::create(Color4B(0, 0, 0, 128));
    int outside = 0;
    cover->setTapCallback([&outside] { ++outside; });
    // The cover goes in before the dialog's button. That order puts it over the scene below but
    // under the button, which must still get its taps.
    dialog->addChild(cover.get());
    RefPtr<Button> ok = Button::create();
    ok->setName("Ok_Button");
    ok->setContentSize(Size(80, 40));
    ok->setPosition(Vec2(600, 400));
    ok->addTouchEventListener(
        [&dialogButton](Widget*, TouchEventType t) { dialogButton.push_back(t); });
    dialog->addChild(ok.get());
    scene_->addChild(dialog.get());

    app_.tap("Below_Button");
    app_.touchAt(Vec2(1000, 700));
    EXPECT_TRUE(below.empty());
    // Both taps count as outside: the one over the covered button and the one on an empty spot.
    EXPECT_EQ(outside, 2);
    app_.tap("Ok_Button");
    EXPECT_EQ(dialogButton.size(), 2u);
    // The button swallowed its tap, so the cover beneath it did not take it for a tap outside.
    EXPECT_EQ(outside, 2);

    dialog->removeFromParent();
    app_.step();
    app_.tap("Below_Button");
    // Once the dialog has left the scene, its cover must no longer hold back touches.
    EXPECT_EQ(below.size(), 2u);
}

// Each kind of callback has to count by itself: click, touch, check box event and cover tap. A
// widget with none of them must report no handler.
TEST_F(UiWidgetTest, HasTouchHandlerSeesEveryKindOfCallback) {
    RefPtr<Button> bare = Button::create();
    EXPECT_FALSE(bare->hasTouchHandler());
    RefPtr<Button> clicked = Button::create();
    clicked->addClickEventListener([](Widget*) {});
    EXPECT_TRUE(clicked->hasTouchHandler());
    RefPtr<Button> touched = Button::create();
    touched->addTouchEventListener([](Widget*, TouchEventType) {});
    EXPECT_TRUE(touched->hasTouchHandler());
    // A cleared callback leaves the widget unbound again.
    touched->addTouchEventListener(nullptr);
    // Setting an empty callback must count as having none, not as a handler that does nothing.
    EXPECT_FALSE(touched->hasTouchHandler());

    RefPtr<CheckBox> tab = CheckBox::create();
    EXPECT_FALSE(tab->hasTouchHandler());
    tab->addEventListener([](CheckBox*, CheckBox::EventType) {});
    EXPECT_TRUE(tab->hasTouchHandler());

    RefPtr<TouchCover> cover = TouchCover::create();
    EXPECT_FALSE(cover->hasTouchHandler());
    cover->setTapCallback([] {});
    EXPECT_TRUE(cover->hasTouchHandler());
}

}  // namespace
}  // namespace engine::ui
