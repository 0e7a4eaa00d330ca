// The chat widgets: a run description shared by every view that shows it, and the view that
// wraps, stacks and scrolls its lines and reports taps on links only.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "native/moraui/RichItemText.h"
#include "native/moraui/RichTextUI.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

using moraui::RichItemText;
using moraui::RichTextUI;

// Builds an opaque white run, and passing `link` adds the underline that also makes it a link. The
// caller gets the sole reference, which the sharing test relies on when it expects a count of 1
// before any view holds the run.
engine::RefPtr<RichItemText> run(const std::string& text, int tag = 1, bool link = false) {
    auto item =
        RichItemText::create(tag, engine::Color4B(255, 255, 255, 255), 255, text, "Helvetica", 22);
    if (link) item->enableLinkLine(engine::Color4B(0, 0x68, 0xc0, 255), 2);
    return item;
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(RichItemText, DescribesItsRunForTheEngine) {
    auto name = RichItemText::create(42, engine::Color4B(0x57, 0xbe, 0x86, 0xff), 200, "甲",
                                     "Helvetica", 22);
    name->enableOutLine(engine::Color4B(0, 0, 0, 255), 2);
    name->enableLinkLine(engine::Color4B(0x57, 0xbe, 0x86, 0xff), 2);
    EXPECT_EQ(name->getLabelTag(), 42);
    EXPECT_TRUE(name->isLink());
    engine::ui::RichElement e = name->toElement();
    EXPECT_EQ(e.tag, 42);
    // The element's colour has no alpha of its own, so the alpha is folded into the opacity. Here
    // it is 0xff, which leaves the 200 passed in unchanged.
    EXPECT_EQ(e.color, engine::Color3B(0x57, 0xbe, 0x86));
    EXPECT_EQ(e.opacity, 200);
    EXPECT_EQ(e.text, "甲");
    EXPECT_EQ(e.fontName, "Helvetica");
    EXPECT_EQ(e.fontSize, 22);
    EXPECT_EQ(e.outlineSize, 2);
    EXPECT_EQ(e.outlineColor, engine::Color4B(0, 0, 0, 255));
    EXPECT_TRUE(e.underline);

    // No outline and no link unless asked for; a colour's alpha thins the run as well.
    auto plain =
        RichItemText::create(1, engine::Color4B(255, 255, 255, 128), 200, "你好", "Helvetica", 22);
    e = plain->toElement();
    EXPECT_FALSE(plain->isLink());
    EXPECT_FALSE(e.underline);
    EXPECT_EQ(e.outlineSize, 0);
    // Opacity and alpha multiply: 200 * 128 / 255 is about 100.4, expected as 100.
    EXPECT_EQ(e.opacity, 100);
}

class RichTextUITest : public ::testing::Test {
protected:
    RichTextUITest() {
        engine::test::HeadlessRender::useGeneratedAssets();
        scene = engine::Scene::create();
        app.run(scene);
        view = RichTextUI::create();
        // The width of 300 is what lines wrap to, and the height of 100 is the window they scroll
        // in. With the anchor at (0, 0), the position below is the view's lower left corner.
        view->setContentSize(engine::Size(300, 100));
        view->setAnchorPoint(engine::Vec2(0, 0));
        view->setPosition(100, 100);
        scene->addChild(view.get());
    }

    // Adds `lines` one-run lines, numbered from 0, each closed by its own new line. The temporary
    // reference to a run ends with its statement, so from then on only the view's hold keeps it
    // alive.
    void fill(int lines) {
        for (int i = 0; i < lines; ++i) {
            view->insertElement(run("第" + std::to_string(i) + "行").get());
            view->insertNewLine();
        }
    }
    // Half a point of slack absorbs float rounding. This also holds when there is nothing to
    // scroll (0 against 0), so the refill test checks separately that the maximum is above zero.
    bool atBottom() const {
        auto* s = view->getScrollView();
        return s->getScrolledFromTop() + 0.5f >= s->getMaxScrollFromTop();
    }
    // A world point over the run `index` of line `line`.
    std::optional<engine::Vec2> pointOn(size_t line, size_t index) const {
        // Finds a run by probing rather than by computing glyph positions. It walks the middle of
        // the line's first wrapped row in steps of 2 points (x = 1, 3, 5 and so on) and asks the
        // node which run lies there. A missing line, or a run with nothing on that first row,
        // gives nullopt.
        engine::ui::RichText* node = view->getLineNode(line);
        if (!node) return std::nullopt;
        const engine::Size size = node->getContentSize();
        // Node y grows upwards, so the first row is at the top: half a line height below the
        // node's full height.
        const float y = size.height - node->getLineHeight() / 2;
        for (float x = 1; x < size.width; x += 2) {
            engine::Vec2 world = node->convertToWorldSpace(engine::Vec2(x, y));
            if (node->elementAt(world) == index) return world;
        }
        return std::nullopt;
    }

    // Members are destroyed in reverse order, so the view and scene references are dropped while
    // the app still exists. Keep `app` first.
    engine::test::TestApp app;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<RichTextUI> view;
};

TEST_F(RichTextUITest, ARunSharedByTwoViewsIsHeldByEachUntilItIsCleared) {
    auto other = RichTextUI::create();
    // This view is never put on the scene: holding and releasing runs has to work without that.
    other->setContentSize(engine::Size(300, 100));
    engine::RefPtr<RichItemText> shared = run("共享");
    ASSERT_EQ(shared->refCount(), 1);
    view->insertElement(shared.get());
    view->insertNewLine();
    other->insertElement(shared.get());
    other->insertNewLine();
    // One reference for the local variable and one for each view make 3. Each clearAll() below
    // gives back just its own view's hold, so the count goes 3, 2, 1 and the other view's line
    // stays.
    EXPECT_EQ(shared->refCount(), 3);
    EXPECT_EQ(view->getLine(0).at(0).get(), shared.get());
    EXPECT_EQ(other->getLine(0).at(0).get(), shared.get());

    view->clearAll();
    EXPECT_EQ(shared->refCount(), 2);
    EXPECT_EQ(view->getLineCount(), 0u);
    EXPECT_EQ(other->getLineCount(), 1u);
    other->clearAll();
    EXPECT_EQ(shared->refCount(), 1);
}

TEST_F(RichTextUITest, LinesWrapToTheWidthAndStackFromTheTop) {
    view->insertElement(run("甲: ").get());
    view->insertElement(run("你好").get());
    view->insertNewLine();
    // Sixty characters at size 22, roughly 1300 points if each is about as wide as the font size,
    // so a width of 300 needs several rows.
    view->insertElement(run(repeat("很长的一句话", 10)).get());
    view->insertNewLine();
    view->insertNewLine();  // an empty line
    ASSERT_EQ(view->getLineCount(), 3u);
    EXPECT_EQ(view->getLine(0).size(), 2u);
    EXPECT_TRUE(view->getLine(2).empty());

    engine::ui::RichText* first = view->getLineNode(0);
    engine::ui::RichText* second = view->getLineNode(1);
    engine::ui::RichText* empty = view->getLineNode(2);
    // A line's node spans the view's full width even when its text is short. Its height follows
    // the number of wrapped rows, and the empty line still takes up some.
    EXPECT_EQ(first->getContentSize().width, 300);
    EXPECT_EQ(first->getLineCount(), 1u);
    EXPECT_GE(second->getLineCount(), 3u);
    EXPECT_GT(second->getContentSize().height, 2.5f * first->getContentSize().height);
    EXPECT_GT(empty->getContentSize().height, 0);

    // From the top of the content down, a few points apart; the content is taller than the
    // view, which follows it to its end.
    const float inner = view->getScrollView()->getInnerContainerSize().height;
    // A node's y is its lower edge, so y plus height is its top. The first line's top meets the
    // top of the content, and each later line's top sits kLineSpacing below the edge above it.
    EXPECT_FLOAT_EQ(first->getPositionY() + first->getContentSize().height, inner);
    EXPECT_FLOAT_EQ(
        second->getPositionY() + second->getContentSize().height + RichTextUI::kLineSpacing,
        first->getPositionY());
    EXPECT_NEAR(empty->getPositionY(), 0, 0.01);
    EXPECT_GT(inner, 100);
    EXPECT_TRUE(atBottom());
}

TEST_F(RichTextUITest, ARefillFollowsTheNewestLineUnlessThePlayerScrolledUp) {
    fill(30);
    EXPECT_TRUE(atBottom());
    EXPECT_GT(view->getScrollView()->getMaxScrollFromTop(), 0);

    // Scrolled up to read: the refill keeps what was shown.
    view->getScrollView()->jumpToTop();
    // A refill is clearAll() followed by new lines, so the reading position has to survive a
    // moment when the view holds none. It is kept as a distance from the top, which one more line
    // at the end does not change.
    view->clearAll();
    fill(31);
    EXPECT_FLOAT_EQ(view->getScrollView()->getScrolledFromTop(), 0);
    view->getScrollView()->jumpToPercentVertical(50);
    // Halfway is neither end, so this catches a refill that snaps to the top or the bottom. The
    // first case alone, at offset 0, could not tell a kept position from a reset one.
    const float reading = view->getScrollView()->getScrolledFromTop();
    view->clearAll();
    fill(31);
    EXPECT_NEAR(view->getScrollView()->getScrolledFromTop(), reading, 0.5f);

    // Back at the end: new lines are followed again.
    view->getScrollView()->jumpToBottom();
    view->clearAll();
    fill(32);
    EXPECT_TRUE(atBottom());
}

TEST_F(RichTextUITest, OnlyATapOnALinkReachesTheListener) {
    std::vector<RichItemText*> tapped;
    view->addEventListener([&](RichItemText* e) { tapped.push_back(e); });
    auto title = run("【世界】 ", 2);
    auto name = run("路人甲: ", 5, true);
    auto text = run("大家好", 2);
    view->insertElement(title.get());
    view->insertElement(name.get());
    view->insertElement(text.get());
    view->insertNewLine();

    // Run indexes follow the order of insertion: title 0, name 1, text 2. The points are checked
    // before use, because a run that was not found has none to tap.
    auto onName = pointOn(0, 1), onTitle = pointOn(0, 0), onText = pointOn(0, 2);
    ASSERT_TRUE(onName && onTitle && onText);
    app.touchAt(*onTitle);
    app.touchAt(*onText);
    EXPECT_TRUE(tapped.empty());
    app.touchAt(*onName);
    ASSERT_EQ(tapped.size(), 1u);
    // The listener gets the very run that was inserted, not a copy, so a caller can compare
    // pointers or read the tag from it.
    EXPECT_EQ(tapped[0], name.get());
    EXPECT_EQ(tapped[0]->getLabelTag(), 5);

    // A press on the name that turns into a drag scrolls and taps nothing.
    app.pressAt(*onName);
    // The finger never leaves the screen between press and release, so the movement alone must
    // cancel the tap. The count stays at the 1 from the earlier tap.
    app.moveBy(engine::Vec2(0, 40));
    app.release();
    EXPECT_EQ(tapped.size(), 1u);

    // A hidden view takes no touches.
    view->setVisible(false);
    app.touchAt(*onName);
    EXPECT_EQ(tapped.size(), 1u);
}

}  // namespace
