/*
 * Builds atlas lists as text, parses or loads them, and checks the frames that come out, also when
 * lists, frames or pictures are broken or absent. The parser tests need no app and look straight
 * at the parsed definitions. The cache tests write their lists below a temporary search path
 * beside a 64 by 64 sheet, load them through SpriteFrameCache and follow frames through takeover,
 * removal and sprites that still hold them. Bad art is expected to end in a log entry or a
 * placeholder while the caller carries on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"
#include "engine/platform/ImageCodec.h"
#include "engine/render/AtlasPlist.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

using namespace engine;

namespace {

// Wraps ready-made frame entries in a complete list with metadata. The texture name is fixed as
// sheet.png, which is what a load without a picture path has to go by.
std::string plistWith(const std::string& frames, int format) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>" +
           std::to_string(format) +
           "</integer><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
}

// Gives a pointer into p.frames, or null when the name is absent. It holds as long as p lives and
// its frames are not changed.
const AtlasFrameDef* find(const AtlasPlist& p, const std::string& name) {
    for (const auto& f : p.frames)
        if (f.name == name) return &f;
    return nullptr;
}

TEST(RenderPlist, ReadsTheFormatsPackersWrite) {
    std::string f2 = plistWith(
        "<key>a.png</key><dict><key>frame</key><string>{{2,4},{30,20}}</string>"
        "<key>offset</key><string>{1,-2}</string><key>rotated</key><true/>"
        "<key>sourceColorRect</key><string>{{0,0},{30,20}}</string>"
        "<key>sourceSize</key><string>{34,26}</string></dict>"
        "<key>b.png</key><dict><key>frame</key><string>{{40, 4}, {8, 8}}</string>"
        "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
        "<key>sourceSize</key><string>{8,8}</string></dict>",
        2);
    std::string error;
    auto p = parseAtlasPlist(f2, &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->format, 2);
    EXPECT_EQ(p->textureFileName, "sheet.png");
    // Both entries count, although b.png has spaces between its numbers and no sourceColorRect.
    ASSERT_EQ(p->frames.size(), 2u);
    const AtlasFrameDef* a = find(*p, "a.png");
    ASSERT_TRUE(a);
    // The size stays as written, 30 by 20, although the frame is rotated; the parser does not swap
    // width and height.
    EXPECT_EQ(a->rect, Rect(2, 4, 30, 20));
    EXPECT_TRUE(a->rotated);
    EXPECT_EQ(a->offset, Vec2(1, -2));
    EXPECT_EQ(a->originalSize, Size(34, 26));
    EXPECT_FALSE(find(*p, "b.png")->rotated);

    // Format 3 has other keys for the same facts: textureRect for frame, textureRotated for
    // rotated, spriteOffset for offset and spriteSourceSize for sourceSize.
    std::string f3 = plistWith(
        "<key>c.png</key><dict><key>aliases</key><array><string>c_alias.png</string></array>"
        "<key>spriteOffset</key><string>{0,3}</string><key>spriteSize</key><string>{10,12}</string>"
        "<key>spriteSourceSize</key><string>{16,18}</string>"
        "<key>textureRect</key><string>{{5,6},{10,12}}</string>"
        "<key>textureRotated</key><true/></dict>",
        3);
    // Replaces the earlier result, so the pointer a must not be used from here on.
    p = parseAtlasPlist(f3, &error);
    ASSERT_TRUE(p) << error;
    const AtlasFrameDef* c = find(*p, "c.png");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->rect, Rect(5, 6, 10, 12));
    EXPECT_TRUE(c->rotated);
    EXPECT_EQ(c->offset, Vec2(0, 3));
    EXPECT_EQ(c->originalSize, Size(16, 18));
    ASSERT_EQ(p->aliases.size(), 1u);
    // The alias comes first in the pair, and the frame it stands for second.
    EXPECT_EQ(p->aliases[0], std::make_pair(std::string("c_alias.png"), std::string("c.png")));

    // Format 0 spells the rectangle, offset and original size out as separate numbers instead of
    // bracketed strings.
    std::string f0 = plistWith(
        "<key>d.png</key><dict><key>x</key><integer>1</integer><key>y</key><integer>2</integer>"
        "<key>width</key><integer>3</integer><key>height</key><integer>4</integer>"
        "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>0</real>"
        "<key>originalWidth</key><integer>-6</integer><key>originalHeight</key><integer>8</"
        "integer></dict>",
        0);
    p = parseAtlasPlist(f0, &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(find(*p, "d.png")->rect, Rect(1, 2, 3, 4));
    // A negative original size loses its sign: -6 by 8 becomes 6 by 8.
    EXPECT_EQ(find(*p, "d.png")->originalSize, Size(6, 8));
}

TEST(RenderPlist, BadInputIsRefusedOrSkippedWithAReason) {
    std::string error;
    EXPECT_FALSE(parseAtlasPlist("", &error));
    // Cut off in the middle, so it is not well-formed XML. The next input is well-formed but has
    // no frames key, and the reason given must tell the two apart.
    EXPECT_FALSE(parseAtlasPlist("<plist><dict><key>frames</key>", &error));
    EXPECT_NE(error.find("XML"), std::string::npos);
    EXPECT_FALSE(parseAtlasPlist("<plist><dict><key>other</key><dict/></dict></plist>", &error));
    EXPECT_NE(error.find("frames"), std::string::npos);
    // Well-formed as well, but its root is not a plist.
    EXPECT_FALSE(parseAtlasPlist("<?xml version=\"1.0\"?><html/>", &error));

    // Bad frames are skipped one by one; good ones stay.
    auto p = parseAtlasPlist(
        plistWith(
            "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>"
            "<key>nan.png</key><dict><key>frame</key><string>{{0,0},{x,4}}</string></dict>"
            "<key>short.png</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>"
            "<key>huge.png</key><dict><key>frame</key><string>{{0,0},{1e999,4}}</string></dict>"
            "<key>neg.png</key><dict><key>frame</key><string>{{-1,0},{4,4}}</string></dict>"
            "<key>str.png</key><string>not a dict</string>",
            2),
        &error);
    ASSERT_TRUE(p);
    // One of six entries is left. The others fail for a letter in place of a number, a missing
    // height, a value beyond the range of a double, a negative origin, and a string where a dict
    // belongs; together they leave five warnings.
    ASSERT_EQ(p->frames.size(), 1u);
    EXPECT_EQ(p->frames[0].name, "ok.png");
    EXPECT_EQ(p->warnings.size(), 5u);
    // An empty frame dict is not an error, even under format 7, which is none of the formats read
    // above: there is a result, and it holds no frames.
    EXPECT_TRUE(parseAtlasPlist(plistWith("", 7), &error)->frames.empty());
}

class RenderFrames : public ::testing::Test {
protected:
    // The ui folder must exist before write is used, since an ofstream does not create folders and
    // would fail silently. The search path lets the tests name files as ui/sheet.png and the like,
    // the same text that serves as texture key and turns up in the logs.
    void SetUp() override {
        dir = app.tempDir() + "/res/";
        std::filesystem::create_directories(dir + "ui");
        FileUtils::getInstance()->addSearchPath(dir);
        FileUtils::getInstance()->setPopupNotify(false);  // as the client runs
        Image sheet(64, 64);
        sheet.fill(Color4B(255, 0, 0, 255));
        ASSERT_TRUE(ImageCodec::savePng(sheet, dir + "ui/sheet.png"));
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the cache reads it. An existing file of that name is replaced.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir + name, std::ios::binary) << text;
    }
    // Makes one format 2 entry, not rotated and with no offset. The source size is fixed at 8 by
    // 8, so pass rectangles of that size, such as {{16,0},{8,8}}.
    static std::string frame(const std::string& name, const std::string& rect) {
        return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
               "<key>sourceSize</key><string>{8,8}</string></dict>";
    }

    test::TestApp app;
    test::HeadlessRender render;
    std::string dir;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
};

TEST_F(RenderFrames, ListsTakeOverNamesAndRemoveOnlyTheirOwn) {
    write("ui/one.plist",
          plistWith(frame("shared.png", "{{0,0},{8,8}}") + frame("one.png", "{{8,0},{8,8}}"), 2));
    write("ui/two.plist", plistWith(frame("shared.png", "{{16,0},{8,8}}"), 2));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui/one.plist", "ui/sheet.png"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui/two.plist"));  // texture from the metadata
    ASSERT_TRUE(cache->getSpriteFrameByName("shared.png"));
    // The later list wins: shared.png lies at x 0 in the first list and at x 16 in the second.
    EXPECT_EQ(cache->getSpriteFrameByName("shared.png")->getRect().origin.x, 16);
    EXPECT_EQ(cache->getSpriteFrameByName("one.png")->getTexture(),
              TextureCache::getInstance()->getTextureForKey("ui/sheet.png"));

    cache->removeSpriteFramesFromFile("ui/one.plist");
    EXPECT_FALSE(cache->getSpriteFrameByName("one.png"));
    EXPECT_TRUE(cache->getSpriteFrameByName("shared.png"));  // owned by the second list now

    // A frame a sprite still shows survives the sweep, and so does the texture it holds.
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("shared.png");
    EXPECT_EQ(cache->removeUnusedSpriteFrames(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->removeUnusedTextures(), 0u);
    // Drops the last sprite that shows the frame. The order of the two sweeps matters: the frame
    // holds the texture, so the texture becomes unused once the frame has gone.
    s = nullptr;
    EXPECT_EQ(cache->removeUnusedSpriteFrames(), 1u);
    // One texture in total: the sheet.png named by the metadata and the ui/sheet.png given by path
    // came down to the same cached picture.
    EXPECT_EQ(TextureCache::getInstance()->removeUnusedTextures(), 1u);
    // Sweeping out its last frame also makes the list count as not loaded.
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("ui/two.plist"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(RenderFrames, FramesOutsideTheirTextureAreSkipped) {
    // 56 + 8 = 64 just reaches the edge of the sheet and fits; 60 + 8 = 68 runs past it.
    write("ui/over.plist",
          plistWith(frame("in.png", "{{56,56},{8,8}}") + frame("out.png", "{{60,0},{8,8}}"), 2));
    // A bad frame does not fail its list, so the result is still true and the log is where the
    // loss shows.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui/over.plist", "ui/sheet.png"));
    EXPECT_TRUE(cache->getSpriteFrameByName("in.png"));
    EXPECT_FALSE(cache->getSpriteFrameByName("out.png"));
    EXPECT_TRUE(app.logs().contains("out.png"));
}

// Two names of one list may share a rectangle: the atlas stores the picture once and both
// names draw it from the same texture.
TEST_F(RenderFrames, TwoNamesOfOneRectangleShareTextureAndRect) {
    write("ui/alias.plist",
          plistWith(frame("11.png", "{{8,8},{8,8}}") + frame("2011.png", "{{8,8},{8,8}}") +
                        frame("12.png", "{{16,8},{8,8}}"),
                    2));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("ui/alias.plist", "ui/sheet.png"));
    // Plain pointers that do not keep the frames alive; they are not to be used once the list is
    // removed below.
    SpriteFrame *icon = cache->getSpriteFrameByName("11.png"),
                *whole = cache->getSpriteFrameByName("2011.png");
    ASSERT_TRUE(icon && whole);
    EXPECT_EQ(whole->getTexture(), icon->getTexture());
    EXPECT_EQ(whole->getTexture(), TextureCache::getInstance()->getTextureForKey("ui/sheet.png"));
    EXPECT_EQ(whole->getRect(), icon->getRect());
    // A control: 12.png starts at x 16 instead of 8, so the equality above does not hold for just
    // any two frames.
    EXPECT_NE(whole->getRect(), cache->getSpriteFrameByName("12.png")->getRect());
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("2011.png");
    EXPECT_FALSE(s->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(8, 8));
    // Released first, so that no sprite holds the frame during the removal. The check after it
    // goes by name, not through whole.
    s = nullptr;
    cache->removeSpriteFramesFromFile("ui/alias.plist");
    EXPECT_FALSE(cache->getSpriteFrameByName("2011.png"));
}

TEST_F(RenderFrames, MissingArtDrawsALabelledBoxAndLogsOnce) {
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    RefPtr<Sprite> missing = Sprite::createWithSpriteFrameName("nowhere_01.png");
    missing->setPosition(200, 200);
    scene->addChild(missing);
    // Given a size before the missing frame, so the placeholder has to keep 120 by 40; the sprite
    // above had none and gets 64 by 64.
    RefPtr<Sprite> sized = Sprite::create();
    sized->setContentSize({120, 40});
    sized->setSpriteFrame("nowhere_02.png");
    sized->setPosition(500, 200);
    scene->addChild(sized);
    // Fails by another route, a picture file that is absent instead of an unknown frame name, and
    // has to be logged once as well.
    RefPtr<Sprite> noFile = Sprite::create("ui/absent.png");
    scene->addChild(noFile);
    app.run(scene);
    render.capture();
    render.capture();
    // Repeats the request after repeated draws, so a log entry per draw or per call would push the
    // counts below above 1.
    missing->setSpriteFrame("nowhere_01.png");
    render.capture();

    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_EQ(missing->getContentSize(), Size(64, 64));
    EXPECT_EQ(sized->getContentSize(), Size(120, 40));
    EXPECT_EQ(missing->getDisplayFrameName(), "nowhere_01.png");
    EXPECT_EQ(app.logs().count("nowhere_01.png"), 1u);
    EXPECT_EQ(app.logs().count("nowhere_02.png"), 1u);
    EXPECT_EQ(app.logs().count("ui/absent.png"), 1u);
    // Grey inside the box, black outside it.
    Color4B inside = render.pixelAt({200 - 28, 200 - 28});
    EXPECT_GT(inside.r, 50);
    EXPECT_EQ(inside.r, inside.b);
    EXPECT_EQ(render.pixelAt({200 - 40, 200}).r, 0);
    // The name is written inside: some pixel of the box is much lighter than the grey.
    int lightest = 0;
    // Takes the brightest red along the middle row, x 170 to 229, because where the strokes of the
    // letters fall depends on the font.
    for (int x = 170; x < 230; ++x)
        lightest = std::max<int>(lightest, render.pixelAt({float(x), 200}).r);
    EXPECT_GT(lightest, inside.r + 60);
}

TEST_F(RenderFrames, BrokenListsAndImagesAreLoggedByNameAndNeverStopTheCaller) {
    // Ends inside an open dict, so the whole list is refused instead of one frame being skipped.
    write("ui/broken.plist", "<plist><dict><key>frames</key><dict><key>a.png");
    write("ui/bad.png", "this is not a picture");
    write("ui/good.plist", plistWith(frame("good.png", "{{0,0},{8,8}}"), 2));
    EXPECT_FALSE(cache->addSpriteFramesWithFile("ui/broken.plist", "ui/sheet.png"));
    EXPECT_TRUE(app.logs().contains("ui/broken.plist"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile("ui/nothere.plist", "ui/sheet.png"));
    EXPECT_TRUE(app.logs().contains("ui/nothere.plist"));

    // Frames of an unreadable texture exist with their size and draw as placeholders.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("ui/good.plist", "ui/bad.png"));
    EXPECT_TRUE(app.logs().contains("ui/bad.png"));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("good.png");
    EXPECT_TRUE(s->isPlaceholder());
    // The size comes from the list, as there is no readable picture to measure.
    EXPECT_EQ(s->getContentSize(), Size(8, 8));
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(s);
    // The scene is handed over directly, without app.run. No pixel is compared: what counts is
    // that drawing a frame with an unreadable texture gets to the end.
    render.capture(scene);
}

}  // namespace
