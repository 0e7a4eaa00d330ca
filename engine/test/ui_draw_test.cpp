// What the clipping containers, nine-slice pictures and bars put on screen.
#include <gtest/gtest.h>

#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace engine::ui {
namespace {

const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255);

bool same(Color4B a, Color4B b) {
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

class UiDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        app_.run(scene_.get());
    }
    Color4B at(float x, float y) { return render_.pixelAt(Vec2(x, y)); }

    test::TestApp app_;
    test::HeadlessRender render_;
    RefPtr<Scene> scene_;
};

TEST_F(UiDrawTest, ClippingPanelAndStencilsCutTheirChildren) {
    RefPtr<Layout> panel = Layout::create(Size(100, 100));
    panel->setPosition(Vec2(100, 100));
    panel->setClippingEnabled(true);
    panel->addChild(LayerColor::create(kRed, 400, 400).get());
    scene_->addChild(panel.get());

    RefPtr<Node> stencil = Node::create();
    stencil->setPosition(Vec2(100, 100));
    stencil->setContentSize(Size(100, 100));
    RefPtr<ClippingNode> hole = ClippingNode::create(stencil.get());
    hole->setInverted(true);
    hole->setPosition(Vec2(600, 0));
    hole->addChild(LayerColor::create(kGreen, 400, 400).get());
    scene_->addChild(hole.get());

    render_.capture();
    EXPECT_TRUE(same(at(150, 150), kRed));
    EXPECT_TRUE(same(at(250, 150), kBlack));
    EXPECT_TRUE(same(at(150, 250), kBlack));
    // Inverted: everything of the child but the stencil's box.
    EXPECT_TRUE(same(at(650, 50), kGreen));
    EXPECT_TRUE(same(at(750, 150), kBlack));
    EXPECT_TRUE(same(at(850, 150), kGreen));
    EXPECT_TRUE(same(at(750, 350), kGreen));

    hole->setInverted(false);
    render_.capture();
    EXPECT_TRUE(same(at(750, 150), kGreen));
    EXPECT_TRUE(same(at(650, 50), kBlack));
}

TEST_F(UiDrawTest, NineSliceKeepsItsCornersAndBarsShowTheirPercent) {
    // 30 x 30: a red frame 10 wide round a green centre.
    Image img(30, 30);
    img.fill(kRed);
    img.fillRect(10, 10, 10, 10, kGreen);
    RefPtr<Texture> tex = Texture::create(std::move(img), "frame_box.png");
    TextureCache::getInstance()->addTexture("frame_box.png", tex.get());

    RefPtr<Scale9Sprite> box = Scale9Sprite::create("frame_box.png", Rect(10, 10, 10, 10));
    EXPECT_FALSE(box->isPlaceholder());
    box->setAnchorPoint(Vec2(0, 0));
    box->setPosition(Vec2(100, 100));
    box->setContentSize(Size(300, 100));
    scene_->addChild(box.get());

    RefPtr<LoadingBar> bar = LoadingBar::create("frame_box.png", 50);
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(Vec2(100, 400));
    bar->setContentSize(Size(200, 30));
    scene_->addChild(bar.get());

    render_.capture();
    EXPECT_TRUE(same(at(105, 105), kRed));    // corner stays 10 wide
    EXPECT_TRUE(same(at(115, 150), kGreen));  // centre starts right after it
    EXPECT_TRUE(same(at(250, 105), kRed));    // bottom edge stretched
    EXPECT_TRUE(same(at(385, 150), kGreen));
    EXPECT_TRUE(same(at(395, 150), kRed));
    // Half a bar: the left half of the picture over the left half of the box.
    EXPECT_TRUE(same(at(150, 415), kRed));
    EXPECT_TRUE(same(at(250, 415), kBlack));
    bar->setPercent(100);
    render_.capture();
    EXPECT_TRUE(same(at(250, 415), kRed));
}

TEST_F(UiDrawTest, ADimmedButtonLooksDisabledAndStillTakesTaps) {
    Image red(40, 40), green(40, 40);
    red.fill(kRed);
    green.fill(kGreen);
    TextureCache::getInstance()->addTexture("bright_on.png",
                                            Texture::create(std::move(red), "bright_on.png").get());
    TextureCache::getInstance()->addTexture(
        "bright_off.png", Texture::create(std::move(green), "bright_off.png").get());
    RefPtr<Button> withPicture = Button::create("bright_on.png", "", "bright_off.png");
    RefPtr<Button> without = Button::create("bright_on.png", "", "");
    int taps = 0;
    withPicture->addClickEventListener([&](Widget*) { ++taps; });
    withPicture->setPosition(Vec2(100, 100));
    without->setPosition(Vec2(300, 100));
    scene_->addChild(withPicture.get());
    scene_->addChild(without.get());

    render_.capture();
    EXPECT_TRUE(same(at(100, 100), kRed));
    EXPECT_TRUE(same(at(300, 100), kRed));
    withPicture->setBright(false);
    without->setBright(false);
    render_.capture();
    EXPECT_TRUE(same(at(100, 100), kGreen));
    EXPECT_TRUE(same(at(300, 100), Color4B(127, 0, 0, 255)));
    app_.pressAt(Vec2(100, 100));
    app_.release();
    EXPECT_EQ(taps, 1);
}

// The art packer stores a frame without its fully transparent border and records where the
// rest sat. Every way a frame is shown must look and lay out as with the whole picture.
TEST_F(UiDrawTest, TrimmedFramesDrawAndLayOutLikeTheirWholePicture) {
    // A 40 x 30 picture whose drawn part, 20 x 15 at (7, 5), has a different colour in every
    // pixel; stored once whole and once trimmed (odd margins give a half-pixel offset).
    Image atlas(64, 64);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) {
            Color4B c(uint8_t(40 + x * 10), uint8_t(30 + y * 14), uint8_t(x * y), 255);
            atlas.set(2 + 7 + x, 2 + 5 + y, c);
            atlas.set(2 + x, 40 + y, c);
        }
    RefPtr<Texture> tex = Texture::create(std::move(atlas), "trim_sheet.png");
    auto entry = [](const char* name, const char* frame, const char* offset) {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + frame +
               "</string><key>offset</key><string>" + offset +
               "</string><key>rotated</key><false/><key>sourceSize</key><string>{40,30}</string>"
               "</dict>";
    };
    const std::string plist =
        "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
        entry("whole.png", "{{2,2},{40,30}}", "{0,0}") +
        entry("trimmed.png", "{{2,40},{20,15}}", "{-3,2.5}") +
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict>"
        "</plist>";
    ASSERT_TRUE(
        SpriteFrameCache::getInstance()->addSpriteFramesWithData(plist, "trim.plist", tex.get()));
    scene_->addChild(LayerColor::create(Color4B(90, 90, 90, 255)).get());

    std::vector<RefPtr<Sprite>> sprites;
    auto sprite = [&](Vec2 at, float scale, bool flipX, bool flipY) {
        RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("whole.png");
        s->setPosition(at);
        s->setScale(scale);
        s->setFlippedX(flipX);
        s->setFlippedY(flipY);
        scene_->addChild(s.get());
        sprites.push_back(s);
    };
    sprite({100, 700}, 1, false, false);
    sprite({200, 700}, 1, true, false);
    sprite({300, 700}, 1, false, true);
    sprite({400, 700}, 1, true, true);
    sprite({150, 550}, 2, false, false);
    sprite({350, 550}, 3, true, false);
    sprites.back()->setContentSize(Size(80, 60));  // stretched by its size as well as its scale
    RefPtr<Scale9Sprite> box = Scale9Sprite::create("whole.png", Rect(5, 5, 30, 20));
    box->setAnchorPoint(Vec2(0, 0));
    box->setPosition(Vec2(600, 500));
    box->setContentSize(Size(100, 50));  // caps kept, centre three times wide, twice high
    scene_->addChild(box.get());
    RefPtr<Scale9Sprite> plain = Scale9Sprite::create();
    plain->setScale9Enabled(false);
    plain->setPicture("whole.png");
    plain->setPosition(Vec2(800, 500));
    scene_->addChild(plain.get());
    RefPtr<LoadingBar> bar = LoadingBar::create("whole.png", 50);
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(Vec2(600, 300));
    scene_->addChild(bar.get());
    EXPECT_EQ(plain->getContentSize(), Size(40, 30));
    EXPECT_EQ(bar->getContentSize(), Size(40, 30));
    plain->setContentSize(Size(80, 60));  // the whole picture stretched
    const Image whole = render_.capture();

    for (const RefPtr<Sprite>& s : sprites) {
        s->setSpriteFrame("trimmed.png");
        EXPECT_EQ(s->getContentSize(), Size(40, 30));
    }
    sprites.back()->setContentSize(Size(80, 60));
    box->setPicture("trimmed.png");
    plain->setPicture("trimmed.png");
    bar->loadTexture("trimmed.png");
    EXPECT_EQ(plain->getContentSize(), Size(80, 60));
    EXPECT_EQ(bar->getContentSize(), Size(40, 30));
    const Image trimmed = render_.capture();

    ASSERT_EQ(trimmed.width, whole.width);
    int differ = 0;
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x)
            if (!(trimmed.at(x, y) == whole.at(x, y))) ++differ;
    EXPECT_EQ(differ, 0);
    EXPECT_FALSE(same(at(100, 700), Color4B(90, 90, 90, 255)));  // the picture was drawn at all
}

}  // namespace
}  // namespace engine::ui
