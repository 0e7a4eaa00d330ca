// Typed input limits and rich text layout with the real system font.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/FontRasterizer.h"
#include "engine/platform/TextInput.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Utf8.h"
#include "tests/support/TestApp.h"

namespace engine::ui {
namespace {

// Runs every test against its own app and scene. TextInput's focus is static state that outlives
// both, so it is cleared separately.
class UiTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        app_.run(scene_.get());
    }
    // A test may end with a field still attached, as the length test does. Without this, the focus
    // would carry over into the next test.
    void TearDown() override { TextInput::clearFocus(); }

    // Makes a named field in the running scene, so that tap() can find it by name. The
    // placeholder, the empty font name and size 24 are repeated in the password test's
    // measurements and must change together with them. The returned reference keeps the field
    // alive after it leaves the scene.
    RefPtr<TextField> addField(const std::string& name) {
        RefPtr<TextField> f = TextField::create("请输入账号", "", 24);
        f->setName(name);
        f->setContentSize(Size(300, 40));
        f->setPosition(Vec2(400, 400));
        scene_->addChild(f.get());
        return f;
    }

    // Members are destroyed in reverse order, so the fixture lets go of its scene before the app
    // goes away.
    test::TestApp app_;
    RefPtr<Scene> scene_;
};

TEST_F(UiTextTest, TapFocusesTheFieldAndTypedTextArrives) {
    RefPtr<TextField> f = addField("Account_TextField");
    std::vector<TextField::EventType> events;
    f->addEventListener([&events](TextField*, TextField::EventType t) { events.push_back(t); });
    // Nothing has focus yet, so this text must be dropped, not kept for the field that is focused
    // next.
    TextInput::insertText("lost");
    EXPECT_EQ(f->getString(), "");
    app_.tap("Account_TextField");
    EXPECT_TRUE(f->isAttached());
    TextInput::insertText("ab");
    TextInput::insertText("中");
    // One delete takes away all three bytes of the character just typed. That leaves "ab", and the
    // next insert makes "ab文".
    TextInput::deleteBackward();
    TextInput::insertText("文");
    EXPECT_EQ(f->getString(), "ab文");
    EXPECT_EQ(events.front(), TextField::EventType::AttachWithIME);
    // Leaving the screen takes the keyboard away.
    f->removeFromParent();
    // f still holds the field here, so the focus has to be given up because the field left the
    // scene, not because it was destroyed.
    EXPECT_EQ(TextInput::getFocus(), nullptr);
    EXPECT_EQ(events.back(), TextField::EventType::DetachWithIME);
}

TEST_F(UiTextTest, MaxLengthCountsBytesAndNeverSplitsACharacter) {
    RefPtr<TextField> f = addField("Name_TextField");
    f->setMaxLengthEnabled(true);
    f->setMaxLength(8);
    f->attachWithIME();
    // Each entry in typed is a separate insert, so the limit is checked against what earlier
    // inserts left in the field.
    struct Case {
        std::vector<std::string> typed;
        std::string expected;
    };
    // In the row of five inserts, 3 + 3 + 1 + 1 fills the 8 bytes exactly and the "c" is dropped.
    const Case cases[] = {
        {{"abcdefghij"}, "abcdefgh"},
        {{"中文字"}, "中文"},            // 9 bytes: the third character does not fit
        {{"ab", "中文字"}, "ab中文"},    // 2 + 6 = 8
        {{"abc", "中文"}, "abc中"},      // 3 + 3, the second would make 9
        {{"abcdefg", "中"}, "abcdefg"},  // no room for 3 bytes
        {{"中", "中", "a", "b", "c"}, "中中ab"},
        {{"a\nb\tc\x01"}, "abc"},  // control characters are dropped
        {{"\xE4\xB8"}, ""},        // a cut-off character is dropped
        {{"x\xFFy"}, "xy"},
    };
    for (const Case& c : cases) {
        // Emptying the field must leave it focused, since the inserts below reach it only through
        // TextInput.
        f->setString("");
        for (const std::string& t : c.typed) TextInput::insertText(t);
        EXPECT_EQ(f->getString(), c.expected) << "typed " << c.typed.front();
        EXPECT_LE(f->getString().size(), 8u);
    }
    // Text set by code obeys the same limit; deleting removes whole characters.
    f->setString("密码密码");
    // The text is 12 bytes long. Two characters take 6 and a third would make 9, over the limit of
    // 8.
    EXPECT_EQ(f->getString(), "密码");
    TextInput::deleteBackward();
    EXPECT_EQ(f->getString(), "密");
    // Lowering the limit cuts what is there.
    f->setString("ab中");
    f->setMaxLength(4);
    // "ab中" is 5 bytes. A limit of 4 cannot hold the last character, so the result is 2 bytes
    // long, not 4.
    EXPECT_EQ(f->getString(), "ab");
}

TEST_F(UiTextTest, PasswordModeShowsOneMaskPerCharacterAndPlaceholderWhenEmpty) {
    RefPtr<TextField> f = addField("Password_TextField");
    // Without a fixed box the field is as wide as what it shows.
    f->setContentSize(Size());
    f->setPasswordEnabled(true);
    f->setString("密码12");
    EXPECT_EQ(f->getString(), "密码12");
    Size masked = f->getContentSize();
    // The password has 4 characters in 8 bytes, so a mask per byte would come out twice as wide.
    EXPECT_FLOAT_EQ(masked.width, TextRenderer::measure("****", "", 24).width);
    f->setString("");
    // The placeholder is measured as plain text: password mode masks only what was typed.
    EXPECT_FLOAT_EQ(f->getContentSize().width, TextRenderer::measure("请输入账号", "", 24).width);
}

TEST(UiUtf8, PrefixAndCount) {
    // The result is a length in bytes. Each character takes 3, so 5 bytes have room for just the
    // first one and 6 for both.
    EXPECT_EQ(utf8::prefixWithin("中文", 5), 3u);
    EXPECT_EQ(utf8::prefixWithin("中文", 6), 6u);
    // The characters take 1, 3 and 4 bytes, but count() gives characters.
    EXPECT_EQ(utf8::count("a中😀"), 3u);
    std::string s = "a😀";
    utf8::popBack(s);
    EXPECT_EQ(s, "a");
    EXPECT_EQ(utf8::sanitize("\xED\xA0\x80ok\xC0\xAF"), "ok");  // surrogate and overlong
}

TEST_F(UiTextTest, TextWrapsInsideItsAreaAndReportsItsFontSize) {
    RefPtr<Text> t =
        Text::create("这是一段需要换行的说明文字，用来检查自动换行。", "Helvetica", 25);
    EXPECT_FLOAT_EQ(t->getFontSize(), 25);
    Size natural = t->getContentSize();
    EXPECT_EQ(t->getStringNumLines(), 1);
    // A height of 0 leaves the height to the text, which is why it is checked below as lines times
    // line height.
    t->setTextAreaSize(Size(288, 0));
    EXPECT_FLOAT_EQ(t->getContentSize().width, 288);
    // This is only a lower bound, because a character that does not fit moves down whole and
    // leaves a gap. A natural width of 575, for example, needs at least ceil(575 / 288) = 2 lines.
    int lines = int(std::ceil(natural.width / 288));
    EXPECT_GE(t->getStringNumLines(), lines);
    EXPECT_FLOAT_EQ(t->getContentSize().height,
                    t->getStringNumLines() * TextRenderer::lineHeight("Helvetica", 25));
    EXPECT_EQ(t->getNaturalSize(), natural);
}

// Builds a text run in the font the tests measure with. The tag is what the touch callback hands
// back, and it is separate from the run's index.
RichElement run(const std::string& text, int tag, float size = 20) {
    RichElement e;
    e.tag = tag;
    e.text = text;
    e.fontName = "Helvetica";
    e.fontSize = size;
    return e;
}

TEST_F(UiTextTest, RichTextMeasuresItsRunsOnOneLine) {
    RefPtr<RichText> r = RichText::create();
    r->pushBackElement(run("获得", 1));
    r->pushBackElement(run("屠龙宝刀", 2, 24));
    r->pushBackElement(run(" x2", 3));
    // Each run is measured alone in its own size, so the expected width is the plain sum with
    // nothing added between runs.
    float w = TextRenderer::measure("获得", "Helvetica", 20).width +
              TextRenderer::measure("屠龙宝刀", "Helvetica", 24).width +
              TextRenderer::measure(" x2", "Helvetica", 20).width;
    Size natural = r->getNaturalSize();
    EXPECT_FLOAT_EQ(natural.width, w);
    EXPECT_FLOAT_EQ(natural.height, TextRenderer::lineHeight("Helvetica", 24));
    EXPECT_EQ(r->getContentSize(), natural);
    EXPECT_EQ(r->getLineCount(), 1u);
    // Guards the height check above: if both sizes had the same line height, it could not show
    // that the tallest run decides.
    EXPECT_GT(TextRenderer::lineHeight("Helvetica", 24), TextRenderer::lineHeight("Helvetica", 20));
}

TEST_F(UiTextTest, RichTextWrapsInsideAFixedBox) {
    RefPtr<RichText> r = RichText::create();
    for (int i = 0; i < 6; ++i)
        r->pushBackElement(run("第" + std::to_string(i) + "回合造成伤害", i + 1, 18));
    Size natural = r->getNaturalSize();
    const float area = 200;
    // Stops the size from following the content, so that the box set below holds and the runs wrap
    // to its width.
    r->ignoreContentAdaptWithSize(false);
    float lineH = TextRenderer::lineHeight("Helvetica", 18);
    size_t expectLines = size_t(std::ceil(natural.width / area));
    // The box has room for one line more than the minimum. With a natural width of 500, that is 3
    // lines at least and 4 lines of height.
    r->setContentSize(Size(area, float(expectLines + 1) * lineH));
    EXPECT_EQ(r->getContentSize(), Size(area, float(expectLines + 1) * lineH));
    // Breaking between characters can waste a little of each line, never a whole one.
    EXPECT_GE(r->getLineCount(), expectLines);
    EXPECT_LE(r->getLineCount(), expectLines + 1);
    EXPECT_EQ(r->getNaturalSize(), natural);  // the one-line measure does not change

    // Latin words are not cut where a space lets the line break.
    RefPtr<RichText> latin = RichText::create();
    latin->ignoreContentAdaptWithSize(false);
    float word = TextRenderer::measure("alpha", "Helvetica", 20).width;
    // One and a half words wide: "alpha" fits but "alpha beta" does not, so breaking at the space
    // gives exactly two lines. The box is set before the text, so a later push must be laid out in
    // it too.
    latin->setContentSize(Size(word * 1.5f, 100));
    latin->pushBackElement(run("alpha beta", 1));
    EXPECT_EQ(latin->getLineCount(), 2u);
}

TEST_F(UiTextTest, RichTextTellsWhichRunIsUnderATouch) {
    RefPtr<RichText> r = RichText::create();
    r->pushBackElement(run("玩家", 10));
    r->pushBackElement(run("张三", 11));
    r->pushBackElement(run("击败了你", 12));
    // With the anchor in the corner, the text starts at x = 100 and run widths can be added to
    // that directly.
    r->setAnchorPoint(Vec2(0, 0));
    r->setPosition(Vec2(100, 100));
    scene_->addChild(r.get());
    float w0 = TextRenderer::measure("玩家", "Helvetica", 20).width;
    float w1 = TextRenderer::measure("张三", "Helvetica", 20).width;
    float mid = 100 + r->getContentSize().height / 2;
    EXPECT_EQ(r->elementAt(Vec2(100 + w0 / 2, mid)), std::optional<size_t>(0));
    EXPECT_EQ(r->elementAt(Vec2(100 + w0 + w1 / 2, mid)), std::optional<size_t>(1));
    EXPECT_EQ(r->elementAt(Vec2(100 + w0 + w1 + 5, mid)), std::optional<size_t>(2));
    // x = 90 is left of the text, so no run is hit.
    EXPECT_EQ(r->elementAt(Vec2(90, mid)), std::nullopt);

    std::vector<int> tags;
    r->setElementTouchedCallback([&tags](RichText*, size_t, int tag) { tags.push_back(tag); });
    app_.touchAt(Vec2(100 + w0 + w1 / 2, mid));
    // The callback reports the tag 11, while elementAt() gave index 1 for the same point.
    EXPECT_EQ(tags, (std::vector<int>{11}));
}

// Glyphs the font was asked to measure while fn ran.
template <class Fn>
uint64_t glyphsMeasuredBy(Fn&& fn) {
    // The counter sits in a shared instance and already holds earlier work, so only the difference
    // belongs to fn.
    const uint64_t before = FontRasterizer::instance().glyphsMeasured();
    fn();
    return FontRasterizer::instance().glyphsMeasured() - before;
}

std::string repeated(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Checks that layout work grows linearly with the text. Measuring the whole rest again for each
// line would take about 128 million glyphs for 16000 characters at one per line, while the limit
// here is 96000.
TEST_F(UiTextTest, RichTextLayoutCostsItsLengthAtEveryWidth) {
    // 16 k characters: Chinese without spaces, Latin words, and one word with no space at all.
    const std::string chinese = repeated("公告内容", 4000);
    const std::string words = repeated("alpha beta ", 1455);
    const std::string oneWord = std::string(16000, 'w');
    for (const std::string* text : {&chinese, &words, &oneWord}) {
        const uint64_t length = utf8::count(*text);
        for (float width : {1.f, 7.f, 60.f, 400.f}) {
            RefPtr<RichText> r = RichText::create();
            size_t lines = 0;
            uint64_t measured = glyphsMeasuredBy([&] {
                r->ignoreContentAdaptWithSize(false);
                r->setContentSize(Size(width, 100));
                r->pushBackElement(run(*text, 1));
                // Asking for the line count inside the measured block makes sure that layout put
                // off until it is needed is counted as well.
                lines = r->getLineCount();
            });
            EXPECT_GT(lines, 1u) << width;
            EXPECT_LE(measured, 6 * length) << "width " << width << ", " << lines << " lines";
        }
    }
}

// The 60 runs hold 400 characters each, 24000 in all, so up to 48000 glyphs are allowed. Measuring
// all earlier runs again on each push would come to 400 * (1 + 2 + ... + 60) = 732000.
TEST_F(UiTextTest, RichTextOfManyRunsMeasuresEachRunOnce) {
    RefPtr<RichText> r = RichText::create();
    uint64_t length = 0;
    uint64_t measured = glyphsMeasuredBy([&] {
        for (int i = 0; i < 60; ++i) {
            RichElement e = run(repeated("伤害", 200), i);
            length += utf8::count(e.text);
            r->pushBackElement(e);
        }
        // The result is not used; the call makes the runs be measured before the counter is read.
        r->getNaturalSize();
    });
    EXPECT_LE(measured, 2 * length);
}

}  // namespace
}  // namespace engine::ui
