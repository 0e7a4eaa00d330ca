// What the clipping containers, nine-slice pictures and bars put on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ImageView.h"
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

TEST_F(UiDrawTest, AnAlphaThresholdMasksByTheStencilsPixels) {
    // 40 x 40, shown 100 x 100 at (100, 100): the upper half opaque, the lower left faint
    // (alpha 100), the lower right clear.
    Image img(40, 40);
    img.fillRect(0, 0, 40, 20, kRed);
    img.fillRect(0, 20, 20, 20, Color4B(255, 0, 0, 100));
    RefPtr<Texture> tex = Texture::create(std::move(img), "stencil_shape.png");
    RefPtr<SpriteFrame> frame =
        SpriteFrame::create(tex.get(), Rect(0, 0, 40, 40), false, Vec2(), Size(40, 40));
    RefPtr<Sprite> stencil = Sprite::createWithSpriteFrame(frame.get());
    stencil->setAnchorPoint(Vec2(0, 0));
    stencil->setPosition(Vec2(100, 100));
    stencil->setScale(2.5f);
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil.get());
    clip->addChild(LayerColor::create(kGreen, 1152, 768).get());
    scene_->addChild(clip.get());

    const Vec2 outside(50, 50), top(175, 175), faint(125, 125), clear(175, 125);
    struct Case {
        float threshold;
        bool inverted;
        bool shown[4];  // outside, top, faint, clear
    } cases[] = {
        {0.f, true, {true, false, false, true}},    {0.5f, true, {true, false, true, true}},
        {1.f, true, {true, false, false, false}},   {0.f, false, {false, true, true, false}},
        {0.5f, false, {false, true, false, false}}, {1.f, false, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threshold << (c.inverted ? " inverted" : ""));
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        render_.capture();
        const Vec2 points[4] = {outside, top, faint, clear};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(same(at(points[i].x, points[i].y), c.shown[i] ? kGreen : kBlack)) << i;
            EXPECT_EQ(clip->clipContains(points[i]), c.shown[i]) << i;
        }
    }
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

TEST_F(UiDrawTest, ANineSliceWithItsDefaultCapsHasNoSeam) {
    // 10 x 10 does not split into whole thirds: the pieces must still meet.
    Image img(10, 10);
    img.fill(kRed);
    RefPtr<Texture> tex = Texture::create(std::move(img), "seam_box.png");
    TextureCache::getInstance()->addTexture("seam_box.png", tex.get());
    RefPtr<Scale9Sprite> box = Scale9Sprite::create("seam_box.png");
    box->setScale9Enabled(true);
    box->setAnchorPoint(Vec2(0, 0));
    box->setPosition(Vec2(100, 100));
    box->setContentSize(Size(100, 40));
    scene_->addChild(box.get());

    render_.capture();
    for (int x = 100; x < 200; ++x) EXPECT_TRUE(same(at(x + 0.5f, 120), kRed)) << x;
    for (int y = 100; y < 140; ++y) EXPECT_TRUE(same(at(150, y + 0.5f), kRed)) << y;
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

// A frame list for one texture: frame, offset and extra keys per entry, all 40 x 30 pictures.
struct ListedEntry {
    const char* name;
    const char* frame;
    const char* offset;
    const char* extra = "";
};

void addFrames(Texture* tex, const char* plistName, std::initializer_list<ListedEntry> entries) {
    std::string plist = "<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const ListedEntry& e : entries)
        plist += std::string("<key>") + e.name + "</key><dict><key>frame</key><string>" + e.frame +
                 "</string><key>offset</key><string>" + e.offset +
                 "</string><key>rotated</key><false/>" + e.extra +
                 "<key>sourceSize</key><string>{40,30}</string></dict>";
    plist +=
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict>"
        "</plist>";
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithData(plist, plistName, tex));
}

// Every way a 40 x 30 frame is shown, side by side on a grey ground: sprites plain, flipped,
// scaled and stretched, a nine-slice, a picture stretched whole and a half bar.
class FrameGallery {
public:
    FrameGallery(Scene* scene, const std::string& frame, const Rect& insets) {
        scene->addChild(LayerColor::create(Color4B(90, 90, 90, 255)).get());
        auto sprite = [&](Vec2 at, float scale, bool flipX, bool flipY) {
            RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(frame);
            s->setPosition(at);
            s->setScale(scale);
            s->setFlippedX(flipX);
            s->setFlippedY(flipY);
            scene->addChild(s.get());
            sprites_.push_back(s);
        };
        sprite({100, 700}, 1, false, false);
        sprite({200, 700}, 1, true, false);
        sprite({300, 700}, 1, false, true);
        sprite({400, 700}, 1, true, true);
        sprite({150, 550}, 2, false, false);
        sprite({350, 550}, 3, true, false);
        sprites_.back()->setContentSize(Size(80, 60));  // stretched by its size and its scale
        box_ = Scale9Sprite::create(frame, insets);
        box_->setAnchorPoint(Vec2(0, 0));
        box_->setPosition(Vec2(600, 500));
        box_->setContentSize(Size(100, 50));  // caps kept, the middle stretched
        scene->addChild(box_.get());
        plain_ = Scale9Sprite::create();
        plain_->setScale9Enabled(false);
        plain_->setPicture(frame);
        plain_->setPosition(Vec2(800, 500));
        scene->addChild(plain_.get());
        bar_ = LoadingBar::create(frame, 50);
        bar_->setAnchorPoint(Vec2(0, 0));
        bar_->setPosition(Vec2(600, 300));
        scene->addChild(bar_.get());
        EXPECT_EQ(plain_->getContentSize(), Size(40, 30));
        EXPECT_EQ(bar_->getContentSize(), Size(40, 30));
        plain_->setContentSize(Size(80, 60));  // the whole picture stretched
    }

    // Every piece shows `frame` instead; sizes stay as they were.
    void show(const std::string& frame) {
        for (const RefPtr<Sprite>& s : sprites_) {
            s->setSpriteFrame(frame);
            EXPECT_EQ(s->getContentSize(), Size(40, 30)) << frame;
        }
        sprites_.back()->setContentSize(Size(80, 60));
        box_->setPicture(frame);
        plain_->setPicture(frame);
        bar_->loadTexture(frame);
        EXPECT_EQ(box_->getContentSize(), Size(100, 50)) << frame;
        EXPECT_EQ(plain_->getContentSize(), Size(80, 60)) << frame;
        EXPECT_EQ(bar_->getContentSize(), Size(40, 30)) << frame;
    }

private:
    std::vector<RefPtr<Sprite>> sprites_;
    RefPtr<Scale9Sprite> box_, plain_;
    RefPtr<LoadingBar> bar_;
};

// Pixels where the two captures differ by more than `tolerance` in some channel.
int differing(const Image& a, const Image& b, int tolerance) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    int n = 0;
    for (int y = 0; y < std::min(a.height, b.height); ++y)
        for (int x = 0; x < std::min(a.width, b.width); ++x) {
            const Color4B p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
                std::abs(p.b - q.b) > tolerance)
                ++n;
        }
    return n;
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
    addFrames(tex.get(), "trim.plist",
              {{"whole.png", "{{2,2},{40,30}}", "{0,0}"},
               {"trimmed.png", "{{2,40},{20,15}}", "{-3,2.5}"}});
    FrameGallery gallery(scene_.get(), "whole.png", Rect(5, 5, 30, 20));
    const Image whole = render_.capture();
    gallery.show("trimmed.png");
    const Image trimmed = render_.capture();

    EXPECT_EQ(differing(whole, trimmed, 0), 0);
    EXPECT_FALSE(same(at(100, 700), Color4B(90, 90, 90, 255)));  // the picture was drawn at all
}

// Big smooth backgrounds are stored at half size (and trimmed) and drawn at their full size.
// They must sit and size exactly as the whole picture does; the colours may differ by what
// halving a smooth picture loses.
TEST_F(UiDrawTest, HalfStoredFramesDrawAndLayOutLikeTheirWholePicture) {
    // A 40 x 30 picture whose drawn part, 30 x 22 at (6, 4), is a gentle gradient; stored
    // whole, and halved to 15 x 11 (each stored pixel the mean of the two by two it covers).
    auto colour = [](float x, float y) {
        return Color4B(uint8_t(220 - 2 * x), uint8_t(40 + 3 * y), uint8_t(120 + x + y), 255);
    };
    Image atlas(64, 64);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 30; ++x) atlas.set(2 + 6 + x, 2 + 4 + y, colour(float(x), float(y)));
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 15; ++x) atlas.set(2 + x, 40 + y, colour(2 * x + 0.5f, 2 * y + 0.5f));
    RefPtr<Texture> tex = Texture::create(std::move(atlas), "half_sheet.png");
    // Margins 6 left, 4 right, 4 top, 4 bottom: centre to centre (1, 0), y up.
    addFrames(
        tex.get(), "half.plist",
        {{"whole_panel.png", "{{2,2},{40,30}}", "{0,0}"},
         {"half_panel.png", "{{2,40},{15,11}}", "{1,0}", "<key>scale</key><integer>2</integer>"}});
    ASSERT_EQ(
        SpriteFrameCache::getInstance()->getSpriteFrameByName("half_panel.png")->getPartSize(),
        Size(30, 22));
    // Caps on even pixels, so each ends on a stored pixel: 10 and 10 wide, 8 and 8 high.
    FrameGallery gallery(scene_.get(), "whole_panel.png", Rect(10, 8, 20, 14));
    const Image whole = render_.capture();
    gallery.show("half_panel.png");
    const Image half = render_.capture();

    EXPECT_EQ(differing(whole, half, 8), 0);
    EXPECT_GT(differing(whole, half, 0), 0);  // it is the halved copy that is drawn
    EXPECT_FALSE(same(at(100, 700), Color4B(90, 90, 90, 255)));

    // Widgets take the full size, and a tap on the margin the atlas does not store still hits.
    RefPtr<Button> button = Button::create("half_panel.png", "", "");
    RefPtr<ImageView> image = ImageView::create("half_panel.png");
    EXPECT_EQ(button->getContentSize(), Size(40, 30));
    EXPECT_EQ(image->getContentSize(), Size(40, 30));
    int taps = 0;
    button->addClickEventListener([&](Widget*) { ++taps; });
    button->setPosition(Vec2(1000, 100));
    scene_->addChild(button.get());
    app_.pressAt(Vec2(1000 - 19, 100 + 14));  // inside the left and top margins
    app_.release();
    EXPECT_EQ(taps, 1);
    RefPtr<ClippingNode> clip =
        ClippingNode::create(Sprite::createWithSpriteFrameName("half_panel.png").get());
    EXPECT_EQ(clip->getMaskRect().size, Size(40, 30));
}

}  // namespace
}  // namespace engine::ui
