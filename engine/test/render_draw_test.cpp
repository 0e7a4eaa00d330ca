/*
 * Draws small scenes off screen and compares chosen pixels with colours worked out by hand. The
 * fixture runs a scene with a background layer; a test adds sprites or layers, calls capture and
 * then reads the captured frame, so a later change to the scene does not show until the next
 * capture. Points given to pixelAt count y upwards in design units, while the rows of an Image
 * count downwards from the top.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

using namespace engine;

namespace {

// The channels lie 20 apart, far more than the tolerance of 2, so swapped channels would fail. Red
// is low enough for light text to stand out.
const Color4B kBackground(20, 40, 60, 255);
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kWhite(255, 255, 255, 255);

// 40x40: top left red, top right green, bottom left blue, bottom right white.
RefPtr<Texture> quadrants() {
    // Image y runs down from the top, so the rows that start at 0 are the upper half.
    Image img(40, 40);
    img.fillRect(0, 0, 20, 20, kRed);
    img.fillRect(20, 0, 20, 20, kGreen);
    img.fillRect(0, 20, 20, 20, kBlue);
    img.fillRect(20, 20, 20, 20, kWhite);
    return Texture::create(std::move(img), "quadrants");
}

// Alpha is left out of the comparison. The slack of 2 allows for rounding when colours are scaled
// or blended.
void expectColor(Color4B actual, Color4B expected, int tolerance = 2) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

// Failures are raised inside expectColor and would not tell which pixel was read; the trace adds
// the text of the calling expression. The do-while makes the macro a single statement, so it also
// works after an if without braces.
#define EXPECT_COLOR(actual, expected) \
    do {                               \
        SCOPED_TRACE(#actual);         \
        expectColor(actual, expected); \
    } while (0)

// A file that cannot be opened reads as an empty string, so check the size before taking two equal
// results as proof.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RenderDraw : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        // Added before anything else, so it lies under what the tests add at the same z.
        scene->addChild(LayerColor::create(kBackground));
        app.run(scene);
    }
    // The position is the centre of the 40 by 40 sprite: at {100, 600} it covers x 80 to 120 and y
    // 580 to 620.
    RefPtr<Sprite> addSprite(Vec2 at) {
        RefPtr<Sprite> s = Sprite::createWithTexture(quadrants());
        s->setPosition(at);
        scene->addChild(s);
        return s;
    }

    test::TestApp app;
    test::HeadlessRender render;
    RefPtr<Scene> scene;
};

TEST_F(RenderDraw, ScreenshotsAreIdenticalFromRunToRun) {
    addSprite({300, 300});
    RefPtr<Label> label = Label::createWithSystemFont("加载资源中... v 1.0.04", "Helvetica", 24);
    label->setPosition(576, 100);
    scene->addChild(label);
    std::string a = app.tempDir() + "/a.png", b = app.tempDir() + "/b.png";
    render.capture();
    ASSERT_TRUE(render.savePng(a));
    // Kept as a copy, because the next capture replaces the last frame.
    Image first = render.lastFrame();
    // Nothing in the scene moves, so letting the app run on must not change a pixel.
    app.step(3);
    render.capture();
    ASSERT_TRUE(render.savePng(b));
    EXPECT_EQ(first.pixels, render.lastFrame().pixels);
    std::string bytesA = readFile(a);
    // Guards the comparison below: two unreadable files would both be empty and therefore equal.
    EXPECT_GT(bytesA.size(), 1000u);
    EXPECT_EQ(bytesA, readFile(b));
    EXPECT_COLOR(render.pixelAt({10, 10}), kBackground);
    // Some pixel of the text's box is lighter than the background.
    bool inked = false;
    Rect box = label->getBoundingBox();
    // Walks along the middle row of the label's box and stops at the first light pixel; the red of
    // the background is 20, well under 150.
    for (float x = box.minX(); x < box.maxX() && !inked; x += 1)
        inked = render.pixelAt({x, box.origin.y + box.size.height / 2}).r > 150;
    EXPECT_TRUE(inked);
}

TEST_F(RenderDraw, SpritesKeepOrientationFlipTintAndRotation) {
    RefPtr<Sprite> plain = addSprite({100, 600});
    RefPtr<Sprite> flipped = addSprite({200, 600});
    flipped->setFlippedX(true);
    RefPtr<Sprite> turned = addSprite({300, 600});
    turned->setRotation(90);  // clockwise: the red top left goes to the top right
    RefPtr<Sprite> tinted = addSprite({400, 600});
    tinted->setColor(Color3B(128, 128, 128));
    tinted->setOpacity(255);
    RefPtr<Sprite> stretched = addSprite({600, 600});
    stretched->setScale(3);
    render.capture();
    // Quadrant centres sit 10 points off the sprite centre.
    EXPECT_COLOR(render.pixelAt({90, 610}), kRed);
    EXPECT_COLOR(render.pixelAt({110, 610}), kGreen);
    EXPECT_COLOR(render.pixelAt({90, 590}), kBlue);
    EXPECT_COLOR(render.pixelAt({190, 610}), kGreen);
    EXPECT_COLOR(render.pixelAt({210, 610}), kRed);
    EXPECT_COLOR(render.pixelAt({310, 610}), kRed);
    // The clockwise quarter turn also carries the blue bottom left up to the top left.
    EXPECT_COLOR(render.pixelAt({290, 610}), kBlue);
    // The tint multiplies the texture: 255 * 128 / 255 = 128 for red, and the two zero channels
    // stay 0.
    EXPECT_COLOR(render.pixelAt({390, 610}), Color4B(128, 0, 0, 255));
    EXPECT_COLOR(render.pixelAt({410, 590}), Color4B(128, 128, 128, 255));
    // Scaled by 3 the sprite is 120 points wide, from 540 to 660, with its quadrant centres 30 off
    // the middle.
    EXPECT_COLOR(render.pixelAt({570, 630}), kRed);
    EXPECT_COLOR(render.pixelAt({630, 570}), kWhite);
    // One point past the top edge, which lies at 660.
    EXPECT_COLOR(render.pixelAt({600, 661}), kBackground);
}

TEST_F(RenderDraw, RotatedAtlasRegionsDrawUpright) {
    // A 40x20 frame, left half red and right half green, stored turned clockwise: in the
    // atlas it is 20 wide and 40 high, red on top.
    Image atlas(64, 64);
    atlas.fillRect(4, 8, 20, 20, kRed);
    atlas.fillRect(4, 28, 20, 20, kGreen);
    RefPtr<Texture> tex = Texture::create(std::move(atlas), "atlas");
    // The rectangle has its origin at the atlas corner but gives the upright size, 40 by 20. With
    // the rotated flag the pixels read are x 4 to 24 and y 8 to 48.
    RefPtr<SpriteFrame> frame = SpriteFrame::create(tex, Rect(4, 8, 40, 20), true);
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    s->setPosition(500, 300);
    scene->addChild(s);
    RefPtr<Sprite> mirrored = Sprite::createWithSpriteFrame(frame);
    mirrored->setFlippedX(true);
    mirrored->setPosition(600, 300);
    scene->addChild(mirrored);
    render.capture();
    EXPECT_COLOR(render.pixelAt({490, 300}), kRed);
    EXPECT_COLOR(render.pixelAt({510, 300}), kGreen);
    EXPECT_COLOR(render.pixelAt({590, 300}), kGreen);
    EXPECT_COLOR(render.pixelAt({610, 300}), kRed);
    // Drawn upright the frame ends at y 310. Left as 20 by 40 it would reach 320 and cover this
    // point.
    EXPECT_COLOR(render.pixelAt({500, 315}), kBackground);
}

// Draws its children inside a clip rectangle, like a scroll view does.
class ClipNode : public Node {
public:
    Rect clip;
    // The clip is pushed as it stands, without applying t, so it does not follow the node when
    // that is moved. The pop runs whether or not the children were drawn; without it, nodes drawn
    // later would stay clipped.
    void visit(Renderer& r, const AffineTransform& t) override {
        r.pushClip(clip);
        if (r.isClipVisible()) Node::visit(r, t);
        r.popClip();
    }
};

TEST_F(RenderDraw, ClipsNestAndEmptyClipsDrawNothing) {
    RefPtr<ClipNode> outer = makeRef<ClipNode>();
    outer->clip = Rect(100, 100, 200, 200);
    RefPtr<ClipNode> inner = makeRef<ClipNode>();
    inner->clip = Rect(250, 250, 200, 200);  // leaves 250..300 inside the outer clip
    RefPtr<LayerColor> fill = LayerColor::create(kRed, 1152, 768);
    inner->addChild(fill);
    outer->addChild(inner);
    scene->addChild(outer);
    RefPtr<ClipNode> empty = makeRef<ClipNode>();
    // Zero width makes an empty clip, so isClipVisible has to be false and the green layer is not
    // visited.
    empty->clip = Rect(500, 500, 0, 50);
    empty->addChild(LayerColor::create(kGreen, 1152, 768));
    scene->addChild(empty);
    RefPtr<LayerColor> after = LayerColor::create(kBlue, 10, 10);
    after->setPosition(700, 100);
    scene->addChild(after);
    render.capture();
    EXPECT_COLOR(render.pixelAt({275, 275}), kRed);
    // Inside the outer clip but not the inner one; {350, 350} is the reverse.
    EXPECT_COLOR(render.pixelAt({200, 200}), kBackground);
    EXPECT_COLOR(render.pixelAt({350, 350}), kBackground);
    EXPECT_COLOR(render.pixelAt({600, 600}), kBackground);
    EXPECT_COLOR(render.pixelAt({705, 105}), kBlue);  // clipping ended with the pops
}

TEST_F(RenderDraw, NoBorderCropsTheDesignAreaOnAWideScreen) {
    // To fill 1920 by 1080 the 1152 by 768 design area is scaled by the larger ratio, 1920 / 1152
    // = 1.667. The screen then shows 1080 / 1.667 = 648 points of height, so 120 are cut off, 60
    // at the bottom and 60 at the top.
    test::HeadlessRender wide(1920, 1080);
    RefPtr<LayerColor> bottomBand = LayerColor::create(kRed, 1152, 60);  // below the visible area
    scene->addChild(bottomBand);
    RefPtr<LayerColor> visibleBand = LayerColor::create(kGreen, 1152, 10);
    visibleBand->setPosition(0, 60);
    scene->addChild(visibleBand);
    Image img = wide.capture();
    ASSERT_EQ(img.width, 1920);
    ASSERT_EQ(img.height, 1080);
    EXPECT_COLOR(img.at(960, 1079), kGreen);  // bottom pixel row shows design y 60
    // Row 1000 is 80 pixels above the bottom, or 48 points, so it shows design y 108, above the
    // green band that ends at 70.
    EXPECT_COLOR(img.at(960, 1000), kBackground);
}

}  // namespace
