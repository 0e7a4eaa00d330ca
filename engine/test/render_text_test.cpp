/*
 * Measures and draws text of three kinds, system font labels, bitmap font labels and digit atlas
 * labels, and compares sizes, pixels, log entries and work counters with expected values. The
 * fixture puts a temporary directory on the search path and runs a scene with an opaque black
 * background. Tests write their glyph files there first and then create labels by relative path.
 * Labels that are to be drawn must be added to the scene before a capture. The counters keep
 * running across captures, so they are compared with an earlier reading and not with zero.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"
#include "engine/platform/FontRasterizer.h"
#include "engine/platform/ImageCodec.h"
#include "engine/render/Label.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/LayerColor.h"
#include "engine/render/TextRenderer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

using namespace engine;

namespace {

class RenderText : public ::testing::Test {
protected:
    void SetUp() override {
        dir = app.tempDir() + "/res/";
        // Creates the missing parent directories as well. An ofstream does not create directories,
        // so the glyph files need this in place.
        std::filesystem::create_directories(dir + "ui/font");
        FileUtils::getInstance()->addSearchPath(dir);
        FileUtils::getInstance()->setPopupNotify(false);
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
        app.run(scene);
    }
    // Binary mode keeps the \r\n endings and control bytes of the glyph files exactly as given.
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // label reads it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir + name, std::ios::binary) << text;
    }

    // Members are destroyed in reverse order, so the scene and the renderer go before the
    // application they were used with.
    test::TestApp app;
    test::HeadlessRender render;
    RefPtr<Scene> scene;
    std::string dir;
};

TEST_F(RenderText, LabelsMeasureWithTheFontAndWrapInTheirBox) {
    RefPtr<Label> one = Label::createWithSystemFont("a", "Helvetica", 20);
    RefPtr<Label> four = Label::createWithSystemFont("aaaa", "Arial", 20);
    RefPtr<Label> big = Label::createWithSystemFont("aaaa", "", 40);
    float line = TextRenderer::lineHeight("", 20);
    EXPECT_GT(line, 15);
    EXPECT_GT(one->getContentSize().width, 5);
    // The two labels name different fonts, so this also needs both names to measure alike. The
    // tolerance of 2 leaves room for rounding.
    EXPECT_NEAR(four->getContentSize().width, 4 * one->getContentSize().width, 2);
    EXPECT_EQ(four->getContentSize().height, line);
    EXPECT_GT(big->getContentSize().width, 1.8f * four->getContentSize().width);
    // Empty text has no size at all, not even the height of one line.
    EXPECT_EQ(Label::createWithSystemFont("", "", 20)->getContentSize(), Size(0, 0));

    // Chinese text wraps between characters inside a fixed width.
    const std::string text = "加入家族可体验团队合作及家族城战等激情玩法。";
    Size natural = TextRenderer::measure(text, "Helvetica", 20);
    // Over 300 wide means that a box of 110 needs at least int(300 / 110) = 2 lines, so the checks
    // below do test wrapping.
    EXPECT_GT(natural.width, 300);
    // A height of 0 leaves the height open: it follows from the number of lines, while the width
    // stays that of the box.
    RefPtr<Label> wrapped = Label::createWithSystemFont(text, "Helvetica", 20, Size(110, 0));
    EXPECT_GE(wrapped->getStringNumLines(), int(natural.width / 110));
    EXPECT_EQ(wrapped->getContentSize().width, 110);
    EXPECT_EQ(wrapped->getContentSize().height, wrapped->getStringNumLines() * line);
    // With both sides fixed the label reports the box, however many lines the text takes.
    RefPtr<Label> boxed = Label::createWithSystemFont(
        text, "Helvetica", 20, Size(110, 70), TextHAlignment::CENTER, TextVAlignment::CENTER);
    EXPECT_EQ(boxed->getContentSize(), Size(110, 70));

    // Latin words stay whole when a space allows it.
    TextStyle style;
    style.fontSize = 20;
    // Wide enough for "hello wor" but not for "hello world". Breaking at the last character that
    // fits would give "hello wor" and "ld"; the break must go back to the space, which then
    // belongs to neither line.
    style.dimensions = Size(TextRenderer::measure("hello wor", "", 20).width, 0);
    TextLayout lay = TextRenderer::layout("hello world\nok", style);
    EXPECT_EQ(lay.lines, (std::vector<std::string>{"hello", "world", "ok"}));

    RefPtr<Label> l = Label::createWithSystemFont("1", "", 20);
    l->setString("12345");
    EXPECT_NEAR(l->getContentSize().width, TextRenderer::measure("12345", "", 20).width, 0.01);
    // An outline of 2 widens the label on both sides, hence the 4 added below.
    l->enableOutline(Color4B(0, 0, 0, 255), 2);
    EXPECT_NEAR(l->getContentSize().width, TextRenderer::measure("12345", "", 20).width + 4, 0.01);
}

TEST_F(RenderText, WrappingALongTextCostsItsLengthAtEveryWidth) {
    std::string text;
    // 4 characters repeated 4000 times give 16000, with no space to break at.
    for (int i = 0; i < 4000; ++i) text += "公告内容";
    // A width of 1 is narrower than a glyph, so the layout has to put a character on a line even
    // when it does not fit, or it would never finish.
    for (float width : {1.f, 30.f, 500.f}) {
        TextStyle style;
        style.fontSize = 20;
        style.dimensions = Size(width, 0);
        const uint64_t before = FontRasterizer::instance().glyphsMeasured();
        TextLayout lay = TextRenderer::layout(text, style);
        const uint64_t measured = FontRasterizer::instance().glyphsMeasured() - before;
        EXPECT_GT(lay.lines.size(), 1u) << width;
        // At most four measurements per character. Measuring the whole rest again for each line
        // would, at width 1, take about 16000 * 16000 / 2 = 128 million.
        EXPECT_LE(measured, 4u * 16000u) << width;
    }
}

TEST_F(RenderText, DrawnTextIsRasterizedOnlyWhenItChanges) {
    RefPtr<Label> a = Label::createWithSystemFont("金币 1200", "Helvetica", 24);
    a->setPosition(300, 300);
    scene->addChild(a);
    render.capture();
    uint64_t afterFirst = TextRenderer::linesRendered();
    render.capture();
    EXPECT_EQ(TextRenderer::linesRendered(), afterFirst);

    // An equal label shares the cached block; node tint and opacity need no new pixels.
    RefPtr<Label> b = Label::createWithSystemFont("金币 1200", "Helvetica", 24);
    b->setPosition(300, 200);
    b->setColor(Color3B(255, 0, 0));
    b->setOpacity(128);
    scene->addChild(b);
    render.capture();
    EXPECT_EQ(TextRenderer::linesRendered(), afterFirst);

    // The new string is a different block, so one line is rendered; the other label still shows
    // the old one.
    a->setString("金币 1300");
    render.capture();
    EXPECT_EQ(TextRenderer::linesRendered(), afterFirst + 1);
    // The text colour is part of the rendered pixels, unlike the node colour set by setColor
    // above, so it costs one more line.
    a->setTextColor(Color4B(0, 255, 0, 255));
    render.capture();
    EXPECT_EQ(TextRenderer::linesRendered(), afterFirst + 2);
    render.capture();
    EXPECT_EQ(TextRenderer::linesRendered(), afterFirst + 2);
}

TEST_F(RenderText, BitmapFontLabelsReadTheirGlyphFile) {
    // Three glyphs side by side, each 8 wide in a colour of its own, so that one pixel tells which
    // glyph was drawn.
    Image page(64, 16);
    page.fillRect(0, 0, 8, 16, Color4B(255, 0, 0, 255));   // 'L'
    page.fillRect(8, 0, 8, 16, Color4B(0, 255, 0, 255));   // 'v'
    page.fillRect(16, 0, 8, 16, Color4B(0, 0, 255, 255));  // '1'
    ASSERT_TRUE(ImageCodec::savePng(page, dir + "ui/font/gold.png"));
    // The page is named without a directory although only the resource root is on the search path,
    // so it has to be found beside the .fnt file.
    write("ui/font/gold.fnt",
          "info face=\"x\" size=16\r\ncommon lineHeight=16 base=12 scaleW=64 scaleH=16 pages=1\r\n"
          "page id=0 file=\"gold.png\"\r\nchars count=3\r\n"
          "char id=76 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\r\n"
          "char id=118 x=8 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=9 page=0 chnl=15\r\n"
          "char id=49 x=16 y=0 width=8 height=16 xoffset=0 yoffset=0 xadvance=10 page=0 chnl=15\r\n"
          "kerning first=76 second=118 amount=-1\r\n");
    RefPtr<LabelBMFont> l = LabelBMFont::create("Lv11", "ui/font/gold.fnt");
    EXPECT_FALSE(l->isFallback());
    // The advances of L, v, 1 and 1 are 9, 9, 10 and 10, and the kerning between L and v takes 1
    // off: 37 in all.
    EXPECT_EQ(l->getContentSize(), Size(9 - 1 + 9 + 10 + 10, 16));
    l->setAnchorPoint({0, 0});
    l->setPosition(100, 100);
    scene->addChild(l);
    l->setString("Lv1x");  // no glyph for x
    render.capture();
    // From x = 100, L covers 100 to 107, v starts at 100 + 9 - 1 = 108, and 1 at 108 + 9 = 117.
    // The samples lie inside each glyph.
    EXPECT_EQ(render.pixelAt({104, 108}), Color4B(255, 0, 0, 255));
    EXPECT_EQ(render.pixelAt({112, 108}), Color4B(0, 255, 0, 255));
    EXPECT_EQ(render.pixelAt({121, 108}), Color4B(0, 0, 255, 255));
    EXPECT_EQ(app.logs().count("U+0078"), 1u);
}

TEST_F(RenderText, BrokenGlyphFilesFallBackToTheSystemFont) {
    // In order: no common line, a number with a letter after it, a glyph on a page that is not
    // declared, binary data, and a page whose picture does not exist.
    const std::pair<const char*, const char*> broken[] = {
        {"ui/font/noline.fnt",
         "page id=0 file=\"gold.png\"\nchar id=49 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 "
         "xadvance=9\n"},
        {"ui/font/badnum.fnt", "common lineHeight=16x base=12\npage id=0 file=\"gold.png\"\n"},
        {"ui/font/nopage.fnt",
         "common lineHeight=16 base=12\nchar id=49 x=0 y=0 width=8 height=16 xoffset=0 yoffset=0 "
         "xadvance=9 page=3\n"},
        {"ui/font/binary.fnt", "BMF\x03\x01\x02 not text"},
        {"ui/font/noimage.fnt", "common lineHeight=16 base=12\npage id=0 file=\"absent.png\"\n"},
    };
    for (const auto& [name, text] : broken) {
        SCOPED_TRACE(name);
        write(name, text);
        RefPtr<LabelBMFont> l = LabelBMFont::create("Lv12", name);
        EXPECT_TRUE(l->isFallback());
        EXPECT_GT(l->getContentSize().width, 0);
        // One log entry per broken file, and it has to name the file.
        EXPECT_EQ(app.logs().count(name), 1u);
        scene->addChild(l);
    }
    RefPtr<LabelBMFont> none = LabelBMFont::create("Lv12", "ui/font/none.fnt");
    EXPECT_TRUE(none->isFallback());
    EXPECT_TRUE(app.logs().contains("ui/font/none.fnt"));
    // Nothing is compared afterwards: drawing the fallback labels only has to complete.
    render.capture();
}

TEST_F(RenderText, AtlasLabelsPickCellsFromTheFirstCharacter) {
    // Cells for '/', '0' ... '9': cell i is red i * 20.
    Image map(11 * 10, 20);
    // The last cell has red 10 * 20 = 200, which still fits a byte, so each cell has a distinct
    // red.
    for (int i = 0; i < 11; ++i)
        map.fillRect(i * 10, 0, 10, 20, Color4B(uint8_t(i * 20), 0, 100, 255));
    ASSERT_TRUE(ImageCodec::savePng(map, dir + "ui/font/digits.png"));
    RefPtr<LabelAtlas> l = LabelAtlas::create("12/30", "ui/font/digits.png", 10, 20, '/');
    EXPECT_FALSE(l->isFallback());
    EXPECT_EQ(l->getContentSize(), Size(50, 20));
    l->setAnchorPoint({0, 0});
    l->setPosition(200, 100);
    scene->addChild(l);
    render.capture();
    const std::string text = "12/30";
    for (size_t i = 0; i < text.size(); ++i) {
        // '/' comes just before '0' in the character codes, so '1' is cell 2 with red 40 and '/'
        // is cell 0 with red 0.
        int cell = text[i] - '/';
        EXPECT_EQ(render.pixelAt({200 + 10.f * i + 5, 110}).r, cell * 20) << i;
    }
    l->setString("9:");  // ':' is past the last cell: skipped, logged once
    // Two captures, so that a log entry made on every draw would be counted twice.
    render.capture();
    render.capture();
    EXPECT_EQ(app.logs().count("character code 58"), 1u);

    RefPtr<LabelAtlas> missing = LabelAtlas::create("12", "ui/font/none.png", 10, 20, '0');
    EXPECT_TRUE(missing->isFallback());
    // The picture exists here, but a cell width of 0 cannot divide it into columns.
    RefPtr<LabelAtlas> badCell = LabelAtlas::create("12", "ui/font/digits.png", 0, 20, '0');
    EXPECT_TRUE(badCell->isFallback());
}

}  // namespace
