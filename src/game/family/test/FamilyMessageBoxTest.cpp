// The family confirm dialog: the text and piece messages, the heights of its rich text, and
// what its three buttons do.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/tips/TipsRichText.h"
#include "tests/client/OpenerFixture.h"

namespace {

using mora::Family_MessageBox_Layer;
using mora::PieceList;
using mora::TipsPiece;
using mora::TipsRun;

// The expected colours are written out here. The literal piece below takes the dialog's own kRed,
// so the comparison also pins that constant to pure red.
const engine::Color3B kWhite(255, 255, 255);
const engine::Color3B kRed(255, 0, 0);

// The dialog is opened on the opener as its callers do. Two counters separate its outcomes:
// confirmed for the callback, removeTips for the event raised when the dialog closes itself.
class FamilyMessageBoxTest : public mora::test::OpenerFixture {
protected:
    void SetUp() override {
        OpenerFixture::SetUp();
        engine::Director::getInstance()->getEventDispatcher().addCustomListener(
            "Remove_Tips", [this](const engine::EventCustom&) { ++removeTips; });
    }
    // Serves both message forms, a plain string and a list of pieces. After the return the
    // opener's child list keeps the dialog alive, and the step lets it settle before it is
    // examined.
    template <class Msg>
    Family_MessageBox_Layer* open(const Msg& msg) {
        auto dialog = Family_MessageBox_Layer::create("family_subtitle_kickout.png", msg,
                                                      [this] { ++confirmed; });
        opener->addChild(dialog);
        app.step();
        return dialog.get();
    }
    engine::Node* panel() const { return app.find("Msg_Panel"); }
    // First child of the panel with that type, else null. A string message gives a Text and pieces
    // give a RichText, so the type asked for also checks which form was built.
    template <class T>
    T* shown() const {
        for (const auto& child : panel()->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }

    int confirmed = 0;
    int removeTips = 0;
};

TEST_F(FamilyMessageBoxTest, ATextWrapsInsideThePanelAndStaysCentred) {
    // 120 letters without a space: the wrap has to break inside the word, not just between words.
    const std::string longText(40, 'W');
    open(std::string("确定要退出家族吗？") + longText + longText + longText);
    EXPECT_EQ(app.find<engine::Sprite>("Title_Sprite")->getDisplayFrameName(),
              "family_subtitle_kickout.png");
    auto* label = shown<engine::ui::Text>();
    ASSERT_TRUE(label);
    const engine::Size area = panel()->getContentSize();
    // The text area is the panel's width less 30 and its full height; the centred anchor halves
    // that margin to 15 on either side.
    EXPECT_EQ(label->getTextAreaSize(), engine::Size(area.width - 30, area.height));
    EXPECT_GT(label->getStringNumLines(), 1);
    EXPECT_EQ(label->getFontSize(), 25);
    EXPECT_EQ(label->getPosition(), engine::Vec2(area.width / 2, area.height / 2));
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

TEST_F(FamilyMessageBoxTest, PiecesShowTheirNamesInRedAndBrokenTagsWhole) {
    // A piece is a tag when it is "{n=[" plus a name plus "]}": "{n=[小明]}" becomes a red 小明. If
    // the closing is missing, as in "{n=[20", or the brace starts something else, the piece stays
    // white and whole.
    struct Case {
        const char* what;
        PieceList pieces;
        std::vector<TipsRun> runs;
    } cases[] = {
        {"tagged name",
         {"是否将", "{n=[小明]}", "踢出家族"},
         {{"是否将", kWhite}, {"小明", kRed}, {"踢出家族", kWhite}}},
        // A name the caller inserts is a run of its own, whatever it holds.
        {"literal name",
         {"是否将", TipsPiece::literal("坏]}名{n=[", Family_MessageBox_Layer::kRed), "踢出家族"},
         {{"是否将", kWhite}, {"坏]}名{n=[", kRed}, {"踢出家族", kWhite}}},
        {"no closing", {"花费", "{n=[20"}, {{"花费", kWhite}, {"{n=[20", kWhite}}},
        {"other brace", {"{x}元宝"}, {{"{x}元宝", kWhite}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Family_MessageBox_Layer::runsFor(c.pieces), c.runs) << c.what;
    }

    // The literal name is also shown for real, as its brackets must survive both the splitting
    // into runs and the rich text.
    open(cases[1].pieces);
    auto* text = shown<engine::ui::RichText>();
    ASSERT_TRUE(text);
    ASSERT_EQ(text->getElements().size(), 3u);
    for (const auto& e : text->getElements()) {
        EXPECT_EQ(e.fontName, "Helvetica");
        EXPECT_EQ(e.fontSize, 25);
        EXPECT_EQ(e.opacity, 255);
    }
    EXPECT_EQ(text->getElements()[1].text, "坏]}名{n=[");
}

TEST_F(FamilyMessageBoxTest, ALineThatFitsIs25HighAndOneTwiceAsWideTwoLines) {
    open(PieceList{"确定吗？"});
    const engine::Size area = panel()->getContentSize();
    auto* shortLine = shown<engine::ui::RichText>();
    ASSERT_TRUE(shortLine);
    // One line takes the fixed 25 of the font size and not the measured height of the glyphs.
    EXPECT_EQ(shortLine->getContentSize(), engine::Size(area.width, 25));
    EXPECT_EQ(shortLine->getPosition(), engine::Vec2(area.width / 2, area.height / 2));
    // The first panel has to go, because panel() searches by name and must find the new one.
    opener->removeAllChildren();
    app.step();

    // Runs twice the panel's width, measured as the dialog measures them.
    std::string wide = "i";
    // Captures by reference, so each call in the loop measures the string as it has grown so far.
    auto measure = [&] {
        return mora::richTextOfRuns({{wide, kWhite}}, 25, "Helvetica")->getNaturalSize();
    };
    while (measure().width < 2 * area.width - 20) wide += "i";
    // The loop stops at 2 * width - 20 or more; this bounds the other side. Between the two the
    // text needs two lines and not three.
    ASSERT_LE(measure().width, 2 * area.width);
    open(PieceList{wide});
    auto* twoLines = shown<engine::ui::RichText>();
    EXPECT_EQ(twoLines->getContentSize(), engine::Size(area.width, 2 * measure().height));

    // A panel without width keeps one line; nothing is divided by it.
    EXPECT_EQ(mora::dialogLineHeight(engine::Size(300, 30), 0), 30);
    // The second and third guards: a text without width, and a panel with a negative one, give the
    // plain line height of 30.
    EXPECT_EQ(mora::dialogLineHeight(engine::Size(0, 30), 0), 30);
    EXPECT_EQ(mora::dialogLineHeight(engine::Size(300, 30), -10), 30);
}

TEST_F(FamilyMessageBoxTest, CancelAndCloseRemoveItOnceAndConfirmKeepsIt) {
    for (const char* button : {"Cancel_Button", "Close_Button"}) {
        // Reset for each button, so the 1 below is that button's own event and not a running
        // total.
        removeTips = 0;
        open(std::string("确定？"));
        ASSERT_TRUE(app.tap(button));
        app.step();
        EXPECT_EQ(opener->getChildrenCount(), 0u) << button;
        EXPECT_EQ(removeTips, 1) << button;
    }
    // Neither way out may call the confirm callback.
    EXPECT_EQ(confirmed, 0);

    removeTips = 0;
    Family_MessageBox_Layer* dialog = open(PieceList{"确定？"});
    ASSERT_TRUE(app.tap("Enter_Button"));
    app.step();
    EXPECT_EQ(confirmed, 1);
    // Confirming raises no event and removes nothing; both are left to the caller, who waits for
    // an answer first.
    EXPECT_EQ(removeTips, 0);
    EXPECT_EQ(dialog->getParent(), opener.get());
    // A second press before the answer confirms again.
    ASSERT_TRUE(app.tap("Enter_Button"));
    EXPECT_EQ(confirmed, 2);
    // The caller removes it when its answer comes; that raises nothing.
    dialog->removeFromParent();
    app.step();
    EXPECT_EQ(removeTips, 0);
}

}  // namespace
