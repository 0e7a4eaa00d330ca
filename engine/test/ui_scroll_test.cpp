// Lists, scroll views and the recycling table, driven by real drags.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "tests/support/TestApp.h"

namespace engine::ui {
namespace {

// Drives the scrolling widgets with simulated touches and frames and checks positions, events and
// taps. Most tests build a view, put it in the running scene, press and move a finger through
// TestApp, and then read the scroll offset; two list tests check pure arithmetic without a touch.
// The y axis points up, so moving the finger up raises the distance scrolled from the top, and an
// inner container at y = 0 shows its bottom. Inertia is switched off where an offset must equal
// the finger's travel. Rows supplies the cells for the table tests.
class UiScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        app_.run(scene_.get());
    }

    // Swallowing is off, so the view around a cell hears the touch as well. The anchor is a
    // parameter because the lists must place a cell by its box, wherever its anchor lies.
    static RefPtr<Button> cell(Size size, Vec2 anchor = {0.5f, 0.5f}) {
        RefPtr<Button> b = Button::create();
        b->setContentSize(size);
        b->setAnchorPoint(anchor);
        b->setSwallowTouches(false);
        return b;
    }

    test::TestApp app_;
    RefPtr<Scene> scene_;
};

TEST_F(UiScrollTest, HorizontalListCentresFewCellsWithTheLeadingMargin) {
    // An award strip: cells 86 wide, 19 apart, in a list 455 wide; fewer than five are
    // centred by the leading margin.
    RefPtr<ListView> list = ListView::create();
    list->setDirection(ScrollView::Direction::Horizontal);
    list->setContentSize(Size(455, 100));
    list->setItemsMargin(19);
    // The temporary RefPtr is gone after this statement, so the list's own reference keeps the
    // cell alive.
    for (int i = 0; i < 3; ++i) list->pushBackCustomItem(cell(Size(86, 86), Vec2(0, 0)).get());
    // (455 - 258 - 38) / 2 = 79.5. It is set after the cells were added, so the list has to place
    // existing items again.
    list->setLeadingMargin((455 - 86 * 3 - 19 * 2) / 2.f);
    ASSERT_EQ(list->getItems().size(), 3u);
    std::vector<float> xs;
    for (auto& item : list->getItems()) xs.push_back(item->getPositionX());
    // Steps of one cell and one gap: 79.5, then 105 further for each, giving 184.5 and 289.5.
    EXPECT_EQ(xs, (std::vector<float>{79.5f, 184.5f, 289.5f}));
    // Centred across the strip.
    EXPECT_FLOAT_EQ(list->getItems()[0]->getPositionY(), 7);
    // Seven cells overflow the strip: the content grows and scrolls.
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
    for (int i = 0; i < 7; ++i) list->pushBackCustomItem(cell(Size(86, 86), Vec2(0, 0)).get());
    list->setLeadingMargin(10);
    // 10 + 602 + 114 = 726, wider than the 455 of the strip. Gaps lie between cells only, and no
    // margin follows the last one.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, 10 + 7 * 86 + 6 * 19);
    // 10 + 630 = 640; with its width of 86 the last cell ends exactly at 726.
    EXPECT_FLOAT_EQ(list->getItems()[6]->getPositionX(), 10 + 6 * (86 + 19));
}

TEST_F(UiScrollTest, VerticalListStacksFromTheTopWithAnyAnchorAndScale) {
    RefPtr<ListView> list = ListView::create();
    list->setContentSize(Size(300, 200));
    list->setLeadingMargin(10);
    list->setItemsMargin(5);
    RefPtr<Button> a = cell(Size(100, 40));
    RefPtr<Button> b = cell(Size(100, 40), Vec2(0, 0));
    b->setScale(0.5f);  // 50 x 20 on screen
    list->pushBackCustomItem(a.get());
    list->pushBackCustomItem(b.get());
    Size inner = list->getInnerContainerSize();
    // The items need just 10 + 40 + 5 + 20 = 75, so the view's height of 200 applies and stacking
    // starts from there.
    EXPECT_EQ(inner, Size(300, 200));  // never smaller than the view
    // a: box from 200-10-40 = 150 to 190, centred across; b: box top at 150-5.
    EXPECT_FLOAT_EQ(a->getPositionY(), 170);
    EXPECT_FLOAT_EQ(a->getPositionX(), 150);
    // The scaled height counts: the box runs from 145 down to 125, and the (0, 0) anchor puts the
    // position at its lower edge. Across, (300 - 50) / 2 = 125.
    EXPECT_FLOAT_EQ(b->getPositionY(), 125);
    EXPECT_FLOAT_EQ(b->getPositionX(), 125);

    RefPtr<Button> first = cell(Size(100, 30));
    list->insertCustomItem(first.get(), 0);
    EXPECT_EQ(list->getIndex(first.get()), 0);
    // The new first row fills 160 to 190, centre 175. The old one moves below the gap, to 115 to
    // 155, centre 135.
    EXPECT_FLOAT_EQ(first->getPositionY(), 175);
    EXPECT_FLOAT_EQ(a->getPositionY(), 135);
    list->removeItem(0);
    // Removing the row closes the gap and restores the earlier place.
    EXPECT_FLOAT_EQ(a->getPositionY(), 170);
    // The local RefPtr keeps the removed row alive, so its parent can still be read.
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(UiScrollTest, DragOnACellScrollsTheListAndCancelsTheCell) {
    RefPtr<ListView> list = ListView::create();
    list->setContentSize(Size(300, 200));
    list->setPosition(Vec2(100, 100));
    list->setInertiaScrollEnabled(false);
    std::vector<TouchEventType> events;
    for (int i = 0; i < 10; ++i) {
        RefPtr<Button> c = cell(Size(300, 50));
        c->setName("Row_" + std::to_string(i));
        // Just the first row records its touches; it is the one pressed below.
        if (i == 0)
            c->addTouchEventListener([&events](Widget*, TouchEventType t) { events.push_back(t); });
        list->pushBackCustomItem(c.get());
    }
    std::vector<ScrollView::EventType> scrolls;
    list->addEventListener(
        [&scrolls](ScrollView*, ScrollView::EventType t) { scrolls.push_back(t); });
    scene_->addChild(list.get());
    EXPECT_FLOAT_EQ(list->getScrolledFromTop(), 0);

    // A few units of jitter do not scroll and still tap the row.
    app_.press("Row_0");
    // Three units stay under the drag threshold, so the release still ends as a tap on the row.
    app_.moveBy(Vec2(0, 3));
    app_.release();
    EXPECT_EQ(events.back(), TouchEventType::Ended);
    EXPECT_FLOAT_EQ(list->getScrolledFromTop(), 0);

    events.clear();
    app_.press("Row_0");
    app_.moveBy(Vec2(0, 4));
    app_.moveBy(Vec2(0, 40));
    EXPECT_TRUE(list->isDragging());
    EXPECT_FALSE(list->getItem(0)->getParent() == nullptr);
    // The list moves by the second step and not by the four units before it: 40, not 44.
    EXPECT_FLOAT_EQ(list->getScrolledFromTop(), 40);
    // Far more than the content can travel, to reach the lower limit in one move.
    app_.moveBy(Vec2(0, 1000));
    app_.release();
    EXPECT_EQ(events.front(), TouchEventType::Began);
    EXPECT_EQ(events.back(), TouchEventType::Canceled);
    // A drag ends the row's touch with Canceled and no Ended, so a handler acting on Ended does
    // not fire after scrolling.
    EXPECT_EQ(std::count(events.begin(), events.end(), TouchEventType::Ended), 0);
    // Clamped at the bottom: 10 rows of 50 in a view of 200.
    EXPECT_FLOAT_EQ(list->getScrolledFromTop(), 300);
    // The same limit seen from the container: y = 0 is the bottom, as the top would be at -300.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
    EXPECT_NE(std::find(scrolls.begin(), scrolls.end(), ScrollView::EventType::Scrolling),
              scrolls.end());
    EXPECT_NE(std::find(scrolls.begin(), scrolls.end(), ScrollView::EventType::ScrollToBottom),
              scrolls.end());

    list->jumpToTop();
    EXPECT_FLOAT_EQ(list->getScrolledFromTop(), 0);
    // Jumping without a finger or an animation reports its arrival too.
    EXPECT_EQ(scrolls.back(), ScrollView::EventType::ScrollToTop);
}

TEST_F(UiScrollTest, TheViewHearsDragsThatStartOnItsWidgetsWhetherTheySwallowOrNot) {
    // Paging screens read the view's own Began/Ended positions; a swallowing button inside
    // still lets the view scroll, a non-swallowing one also lets the view hear the touch.
    for (bool swallow : {true, false}) {
        // Names the pass in failure messages, as both run the same assertions.
        SCOPED_TRACE(swallow ? "swallowing button" : "passing button");
        RefPtr<ScrollView> view = ScrollView::create();
        view->setDirection(ScrollView::Direction::Horizontal);
        view->setInertiaScrollEnabled(false);
        view->setContentSize(Size(400, 200));
        // Three pages of 400, leaving 800 units to scroll sideways.
        view->setInnerContainerSize(Size(1200, 200));
        std::vector<TouchEventType> viewEvents, buttonEvents;
        view->addTouchEventListener([&viewEvents](Widget*, TouchEventType t) {
            // Moves are left out because their number depends on the drag; the comparison is about
            // how the touch begins and ends.
            if (t != TouchEventType::Moved) viewEvents.push_back(t);
        });
        RefPtr<Button> boss = cell(Size(100, 100));
        boss->setName("Boss_Button");
        boss->setSwallowTouches(swallow);
        boss->setPosition(Vec2(200, 100));
        boss->addTouchEventListener([&buttonEvents](Widget*, TouchEventType t) {
            if (t != TouchEventType::Moved) buttonEvents.push_back(t);
        });
        view->getInnerContainer()->addChild(boss.get());
        scene_->addChild(view.get());

        app_.press("Boss_Button");
        app_.moveBy(Vec2(-40, 0));
        app_.moveBy(Vec2(-40, 0));
        app_.release();
        // The content follows both moves in full, whether the button swallows or not.
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -80);
        // The drag takes the touch from the button in both passes, so it is not clicked.
        EXPECT_EQ(buttonEvents,
                  (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Canceled}));
        if (swallow) {
            // The view scrolls without its own listener being told, since the button swallowed the
            // touch.
            EXPECT_TRUE(viewEvents.empty());
        } else {
            EXPECT_EQ(viewEvents,
                      (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Ended}));
            // Began minus end is positive for a drag to the left: two moves of 40 make 80.
            EXPECT_FLOAT_EQ(view->getTouchBeganPosition().x - view->getTouchEndPosition().x, 80);
        }
        // Takes this pass's view out before the next one is added in the same place; its listeners
        // also refer to vectors that end with the pass.
        view->removeFromParent();
        app_.step();
    }
}

TEST_F(UiScrollTest, RowsOutsideTheViewCannotBeTapped) {
    RefPtr<ListView> list = ListView::create();
    list->setContentSize(Size(300, 100));
    list->setPosition(Vec2(100, 100));
    int taps = 0;
    for (int i = 0; i < 4; ++i) {
        RefPtr<Button> c = cell(Size(300, 50));
        c->addClickEventListener([&taps](Widget*) { ++taps; });
        list->pushBackCustomItem(c.get());
    }
    scene_->addChild(list.get());
    // Row 2 lies just below the view, where the scene is empty.
    app_.touchAt(Vec2(250, 75));
    EXPECT_EQ(taps, 0);
    // 125 falls in row 1, from 100 to 150, which shows that the rows do respond inside the view.
    app_.touchAt(Vec2(250, 125));
    EXPECT_EQ(taps, 1);
}

TEST_F(UiScrollTest, InertiaCarriesOnAfterReleaseUntilStopped) {
    RefPtr<ScrollView> view = ScrollView::create();
    view->setContentSize(Size(200, 200));
    view->setInnerContainerSize(Size(200, 2000));
    scene_->addChild(view.get());
    // 2000 of content less the 200 in view.
    EXPECT_FLOAT_EQ(view->getMaxScrollFromTop(), 1800);

    app_.pressAt(Vec2(100, 50));
    for (int i = 0; i < 3; ++i) {
        // Frames pass between the moves, so the drag has a duration from which a speed can follow.
        app_.step();
        app_.moveBy(Vec2(0, 30));
    }
    float atRelease = view->getScrolledFromTop();
    app_.release();
    EXPECT_TRUE(view->isAutoScrolling());
    app_.step(3);
    float moving = view->getScrolledFromTop();
    EXPECT_GT(moving, atRelease);
    // Stopping must hold at once: ten more frames leave the offset where it was.
    view->stopAutoScroll();
    app_.step(10);
    EXPECT_FLOAT_EQ(view->getScrolledFromTop(), moving);

    // With inertia off the view stops where the finger left it.
    view->setInertiaScrollEnabled(false);
    app_.pressAt(Vec2(100, 50));
    for (int i = 0; i < 3; ++i) {
        app_.step();
        app_.moveBy(Vec2(0, 30));
    }
    float left = view->getScrolledFromTop();
    app_.release();
    app_.step(10);
    EXPECT_FLOAT_EQ(view->getScrolledFromTop(), left);
}

TEST_F(UiScrollTest, InnerContainerSizeKeepsTheTopAndCanBeReplaced) {
    RefPtr<ScrollView> view = ScrollView::create();
    view->setContentSize(Size(200, 200));
    view->setInnerContainerSize(Size(200, 600));
    scene_->addChild(view.get());
    view->jumpToPercentVertical(50);
    // 50% of the scrollable 600 - 200 = 400, not of the content height.
    EXPECT_FLOAT_EQ(view->getScrolledFromTop(), 200);
    view->setInnerContainerSize(Size(200, 1000));
    // The distance from the top is kept, not the percentage, which is now 200 of 800. Measured
    // from the bottom, the container has to shift from -200 to -600.
    EXPECT_FLOAT_EQ(view->getScrolledFromTop(), 200);

    view->getInnerContainer()->addChild(Node::create().get());
    // Clears what the inner container holds; the container itself stays as the view's one child.
    view->removeAllChildren();
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
    ASSERT_EQ(view->getChildrenCount(), 1u);

    RefPtr<Layout> fresh = Layout::create(Size(150, 800));
    view->setInnerContainer(fresh.get());
    EXPECT_EQ(view->getInnerContainer(), fresh.get());
    // The replacement is 150 wide and is widened to the view's 200, while its height of 800
    // already exceeds the view's and stays.
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 800));
    // A new container starts at its top, not at the old offset of 200.
    EXPECT_FLOAT_EQ(view->getScrolledFromTop(), 0);
    EXPECT_EQ(view->getChildrenCount(), 1u);

    // Animated scrolls end where asked and say so.
    std::vector<ScrollView::EventType> events;
    view->addEventListener(
        [&events](ScrollView*, ScrollView::EventType t) { events.push_back(t); });
    view->scrollToBottom(0.5f);
    // Slightly longer than the animation, so it has finished: 800 - 200 = 600.
    app_.advance(0.6);
    EXPECT_FLOAT_EQ(view->getScrolledFromTop(), 600);
    EXPECT_EQ(events.back(), ScrollView::EventType::AutoscrollEnded);
}

// Rows of 100 in a 535 x 360 table: at most five rows exist at a time.
class Rows : public TableViewDataSource {
public:
    // Tests change this directly; the table takes it up on reloadData.
    size_t count = 50;
    // Counts cells built from nothing, which separates reuse from creation in the assertions.
    int created = 0;
    std::vector<size_t> touched;
    size_t numberOfCells(TableView*) override { return count; }
    Size cellSizeForIndex(TableView*, size_t) override { return Size(535, 100); }
    RefPtr<TableViewCell> cellAtIndex(TableView* table, size_t idx) override {
        // Null while no retired cell is waiting; a new one is then built with its button and
        // listener, once for the cell's whole life.
        RefPtr<TableViewCell> cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            RefPtr<Button> button = Button::create();
            button->setName("Server_Button");
            button->setContentSize(Size(200, 80));
            button->setPosition(Vec2(150, 50));
            button->setSwallowTouches(false);
            button->addClickEventListener([this](Widget* w) {
                // The row is read at the time of the tap. A captured idx would keep the row the
                // cell was first made for, although the cell serves others later. The cast holds
                // because the button is a direct child of the cell.
                buttonTaps.push_back(static_cast<TableViewCell*>(w->getParent())->getIdx());
            });
            cell->addChild(button.get());
            ++created;
        }
        // Set for new and reused cells alike, since a reused one still carries its former row's
        // tag.
        cell->setTag(static_cast<int>(idx));
        return cell;
    }
    void cellTouched(TableView*, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
    std::vector<size_t> buttonTaps;
};

TEST_F(UiScrollTest, TableKeepsOnlyVisibleRowsAndReusesThem) {
    // Declared before the table, so it is destroyed after it; the table and the button listeners
    // point to this object.
    Rows rows;
    RefPtr<TableView> table = TableView::create(&rows, Size(535, 360));
    table->setInertiaScrollEnabled(false);
    scene_->addChild(table.get());
    EXPECT_EQ(table->getNumberOfCells(), 50u);
    EXPECT_EQ(table->getLiveCellCount(), 4u);  // rows 0..3 cover 0..400 > 360
    EXPECT_EQ(table->getInnerContainer()->getChildrenCount(), 4u);
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    // Fifty rows make 5000 of content, and the first one's lower edge is 100 below its top.
    EXPECT_FLOAT_EQ(table->cellAtIndex(0)->getPositionY(), 4900);
    int afterFirstFill = rows.created;

    // Scroll down by whole pages: rows leave and are reused, none are made.
    app_.pressAt(Vec2(400, 180));
    // 30 x 50 = 1500. The finger soon leaves the table, yet the drag it began goes on.
    for (int i = 0; i < 30; ++i) app_.moveBy(Vec2(0, 50));
    app_.release();
    EXPECT_FLOAT_EQ(table->getScrolledFromTop(), 1500);
    // Asking for a row that has no live cell gives null and does not create it.
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    ASSERT_NE(table->cellAtIndex(15), nullptr);
    EXPECT_EQ(table->cellAtIndex(15)->getTag(), 15);
    EXPECT_LE(table->getInnerContainer()->getChildrenCount(), 5u);
    // One more than at first is allowed: an offset between rows shows five, as 50 to 410 touches
    // rows 0 to 4.
    EXPECT_LE(rows.created, afterFirstFill + 1);

    rows.count = 2;
    table->reloadData();
    // Reloading returns to the top; the old offset of 1500 would lie outside two rows of content.
    EXPECT_FLOAT_EQ(table->getScrolledFromTop(), 0);
    EXPECT_EQ(table->getLiveCellCount(), 2u);
}

TEST_F(UiScrollTest, TableTapsRowsUnlessThePressTravelsMoreThanFiveUnits) {
    Rows rows;
    RefPtr<TableView> table = TableView::create(&rows, Size(535, 360));
    table->setInertiaScrollEnabled(false);
    scene_->addChild(table.get());
    // Row 1 spans y 160..260; its button is at x 50..250.
    const Vec2 onButton(150, 210), besideButton(400, 210);

    app_.pressAt(besideButton);
    // Exactly five units still count as a tap, so the limit itself is inside.
    app_.moveBy(Vec2(0, 5));
    EXPECT_FLOAT_EQ(table->getTouchMovedDistance(), 5);
    app_.release();
    app_.pressAt(onButton);
    app_.release();
    // Both presses select row 1. The one on the button reaches the table too, because the button
    // does not swallow, while the button's own listener hears that one alone.
    EXPECT_EQ(rows.touched, (std::vector<size_t>{1, 1}));
    EXPECT_EQ(rows.buttonTaps, (std::vector<size_t>{1}));

    app_.pressAt(onButton);
    // Two small moves add up to six and pass the limit together, though neither does alone.
    app_.moveBy(Vec2(0, 3));
    app_.moveBy(Vec2(0, 3));
    app_.release();
    app_.pressAt(besideButton);
    app_.moveBy(Vec2(0, 6));
    // Back at the starting point, but the press stays disqualified: what counts is how far it
    // travelled, not where it ends.
    app_.moveBy(Vec2(0, -6));
    app_.release();
    // Neither of the last two presses added a row or a button tap.
    EXPECT_EQ(rows.touched.size(), 2u);
    EXPECT_EQ(rows.buttonTaps.size(), 1u);
}

}  // namespace
}  // namespace engine::ui
