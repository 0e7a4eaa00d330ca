/*
 * Opens confirmation dialogs over an opener node, taps their buttons by name and checks both the
 * callback count and the line layout. Each dialog is a child of the opener, so the opener's child
 * count tells how many are still open. A tap is followed by a step of the app before the result is
 * read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/RichText.h"
#include "src/tips/TipsBoxLayer.h"
#include "tests/client/OpenerFixture.h"

namespace {

using engine::ui::RichText;

// Supplies the dialog's callback with a counter, so a test can tell a confirmation from a mere
// closing.
class TipsBoxFixture : public mora::test::OpenerFixture {
protected:
    // The returned pointer owns nothing: it stays usable only while the opener keeps the dialog as
    // a child.
    mora::TipsBoxLayer* open(const std::vector<mora::PieceList>& lines) {
        auto dialog =
            mora::TipsBoxLayer::create("family_title.png", lines, [this] { ++confirmed; });
        opener->addChild(dialog);
        app.step();
        return dialog.get();
    }
    // Gives the message lines in child order and skips children of the panel that are not rich
    // text.
    std::vector<RichText*> lines() const {
        std::vector<RichText*> out;
        for (const auto& child : app.find("Msg_Panel")->getChildren())
            if (auto* text = dynamic_cast<RichText*>(child.get())) out.push_back(text);
        return out;
    }

    int confirmed = 0;
};

TEST_F(TipsBoxFixture, ClosingAndCancellingNeverConfirm) {
    // Each round leaves the opener empty, so the second button is tried on a fresh dialog.
    for (const char* button : {"Close_Button", "Cancel_Button"}) {
        open({{"确定吗？"}});
        ASSERT_TRUE(app.tap(button)) << button;
        app.step();
        EXPECT_EQ(opener->getChildrenCount(), 0u) << button;
    }
    EXPECT_EQ(confirmed, 0);

    open({{"确定吗？"}});
    ASSERT_TRUE(app.tap("Enter_Button"));
    app.step();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(opener->getChildrenCount(), 0u);
}

TEST_F(TipsBoxFixture, SeveralDialogsCloseOneByOne) {
    open({{"第一个"}});
    open({{"第二个"}});
    ASSERT_EQ(opener->getChildrenCount(), 2u);
    ASSERT_TRUE(app.tap("Enter_Button"));  // the topmost
    app.step();
    // The callback ran once for one tap, so the dialog underneath was neither confirmed nor
    // closed.
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(opener->getChildrenCount(), 1u);
}

TEST_F(TipsBoxFixture, LinesStackFromTheTopOfACentredBlock) {
    // The empty middle line must still take up a row, and the 120 wide letters force the last line
    // to wrap.
    open({{"花费", "{y=[100]}", "{r=[元宝]}"}, {}, {std::string(120, 'W')}});
    auto* title = app.find<engine::Sprite>("Title_Sprite");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getDisplayFrameName(), "family_title.png");

    const engine::Size area = app.find("Msg_Panel")->getContentSize();
    auto shown = lines();
    ASSERT_EQ(shown.size(), 3u);
    ASSERT_EQ(shown[0]->getElements().size(), 3u);
    EXPECT_EQ(shown[0]->getElements()[1].color, engine::Color3B(220, 220, 0));
    EXPECT_EQ(shown[0]->getElements()[0].fontSize, 25);
    EXPECT_TRUE(shown[1]->getElements().empty());

    // The long line wraps to the area's width; short lines count 25 high.
    EXPECT_EQ(shown[2]->getContentSize().width, area.width);
    const float wrapped = shown[2]->getContentSize().height;
    EXPECT_GT(wrapped, 25);
    // With a wrapped height of 50 the block is 12 + 25 + 25 + 50 = 112 high. Its top then lies 56
    // above the middle of the area, and the three lines sit at +44, +19 and -6 from that middle.
    const float block = 12 + 25 + 25 + wrapped;
    const float top = area.height / 2 + block / 2;
    EXPECT_FLOAT_EQ(shown[0]->getPosition().y, top - 12);
    EXPECT_FLOAT_EQ(shown[1]->getPosition().y, top - 12 - 25);
    EXPECT_FLOAT_EQ(shown[2]->getPosition().y, top - 12 - 50);
    for (auto* line : shown) EXPECT_FLOAT_EQ(line->getPosition().x, area.width / 2);
}

}  // namespace
