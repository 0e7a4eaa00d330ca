/*
 * Follows textures through the cache: loading at once or on a worker, delivery of callbacks,
 * removal, release while idle and return from the file, and reading pixels back after an upload.
 * The fixture writes three plain pictures and one truncated PNG into a temporary search path.
 * Asynchronous results arrive only while frames run, so tests advance the application before they
 * look at them. The cache holds references of its own, and a raw Texture pointer is good only as
 * long as the cache or a RefPtr keeps the texture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/ImageCodec.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

using namespace engine;

namespace {

class RenderTextures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = app.tempDir() + "/res/";
        std::filesystem::create_directories(dir + "ui");
        FileUtils::getInstance()->addSearchPath(dir);
        FileUtils::getInstance()->setPopupNotify(false);
        // Picture i is 10i by 5i with red 50i, so p2 is 20 by 10 with red 100. The tests below
        // tell the pictures apart by these numbers.
        for (int i = 1; i <= 3; ++i) {
            Image img(10 * i, 5 * i);
            img.fill(Color4B(uint8_t(50 * i), 0, 0, 255));
            ASSERT_TRUE(ImageCodec::savePng(img, dir + "ui/p" + std::to_string(i) + ".png"));
        }
        // A PNG signature and the start of a header, then nothing.
        const char truncated[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0";
        // The bytes contain zeros, so the length is given explicitly; the 1 taken off is the
        // literal's closing zero.
        std::ofstream(dir + "ui/bad.png", std::ios::binary).write(truncated, sizeof truncated - 1);
    }

    test::TestApp app;
    // Initialized after app, since members are set up in the order they are declared. The pointer
    // must not be used after destroyInstance.
    TextureCache* cache = TextureCache::getInstance();
};

TEST_F(RenderTextures, AsyncLoadsCompleteOnTheMainThreadInOrderOfRequest) {
    struct Done {
        std::string name;
        Texture* texture;
        std::thread::id thread;
    };
    std::vector<Done> done;
    // One name twice, one without a file and one that cannot be decoded, mixed with good ones, so
    // that a failure or a repeat would show if it overtook the others or got lost.
    const std::vector<std::string> names = {"ui/p1.png", "ui/missing.png", "ui/p2.png",
                                            "ui/p1.png", "ui/bad.png",     "ui/p3.png"};
    for (const std::string& n : names) {
        // The callback keeps a reference to done, so every request has to be delivered before this
        // test returns; the runUntil below sees to that.
        cache->addImageAsync(n, [&done, n](Texture* t) {
            done.push_back({n, t, std::this_thread::get_id()});
        });
    }
    // Each request counts, the repeated name and the two that will fail included: 6.
    EXPECT_EQ(cache->pendingAsyncCount(), names.size());
    // Decoding finishes on the worker, but nothing is delivered outside a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(done.empty());
    ASSERT_TRUE(app.runUntil([&] { return done.size() == names.size(); }));

    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(done[i].name, names[i]);
        EXPECT_EQ(done[i].thread, std::this_thread::get_id());
    }
    ASSERT_TRUE(done[0].texture);
    EXPECT_EQ(done[0].texture->getPixelsWide(), 10);
    EXPECT_EQ(done[0].texture, done[3].texture);  // one texture per name
    // p2 was filled with red 50 * 2 = 100.
    EXPECT_EQ(done[2].texture->getImage().at(1, 1), Color4B(100, 0, 0, 255));
    EXPECT_FALSE(done[1].texture);
    EXPECT_FALSE(done[4].texture);
    EXPECT_EQ(cache->getTextureForKey("ui/p3.png"), done[5].texture);
    EXPECT_EQ(cache->pendingAsyncCount(), 0u);
    EXPECT_TRUE(app.logs().contains("ui/missing.png"));
    EXPECT_TRUE(app.logs().contains("ui/bad.png"));

    // Already cached: still delivered in a later frame, after the earlier requests.
    std::vector<int> order;
    cache->addImageAsync("ui/p2.png", [&](Texture*) { order.push_back(1); });
    cache->addImageAsync("ui/p1.png", [&](Texture*) { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(app.runUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(RenderTextures, SyncLoadsRemovalAndUnusedSweep) {
    // A plain pointer takes no reference, so the cache alone keeps p1, and the sweep below frees
    // it. p1 must not be dereferenced after that.
    Texture* p1 = cache->addImage("ui/p1.png");
    ASSERT_TRUE(p1);
    EXPECT_EQ(cache->addImage("ui/p1.png"), p1);
    EXPECT_FALSE(cache->addImage("ui/bad.png"));
    // The RefPtr is a second holder, which is why the sweep passes over p2.
    RefPtr<Texture> held = cache->addImage("ui/p2.png");
    EXPECT_EQ(cache->removeUnusedTextures(), 1u);  // p1: only the cache held it
    EXPECT_FALSE(cache->getTextureForKey("ui/p1.png"));
    EXPECT_TRUE(cache->removeTextureForKey("ui/p2.png"));
    // The return value says whether there was an entry to remove, so a second removal gives false.
    EXPECT_FALSE(cache->removeTextureForKey("ui/p2.png"));
    EXPECT_EQ(held->getPixelsWide(), 20);  // the holder keeps its texture
}

TEST_F(RenderTextures, PicturesFromFilesLetGoWhileIdleAndComeBackTheSame) {
    test::HeadlessRender render(100, 100);
    auto* sdl = dynamic_cast<SdlRenderer*>(&render.renderer());
    ASSERT_NE(sdl, nullptr);
    // Read before the loads. Both last uses must count as this frame for the limits below to hold:
    // start + 899 is 899 frames idle, start + 900 is exactly 900.
    const uint64_t start = Director::getInstance()->getFrameCount();
    Texture* fromFile = cache->addImage("ui/p3.png");
    Texture* neverDrawn = cache->addImage("ui/p1.png");
    ASSERT_TRUE(fromFile && neverDrawn);
    Image made(6, 6);
    made.fill(Color4B(10, 200, 30, 180));
    RefPtr<Texture> inMemory = Texture::create(std::move(made), "made");
    // Put into the cache so that the idle sweep considers it too.
    cache->addTexture("made", inMemory.get());
    RefPtr<Scene> scene = Scene::create();
    for (Texture* t : {fromFile, inMemory.get()}) {
        RefPtr<Sprite> sprite = Sprite::createWithTexture(t);
        // Centred at 30 and 70, the 30 wide and the 6 wide picture do not overlap, so both show in
        // the compared frame.
        sprite->setPosition(t == fromFile ? 30.0f : 70.0f, 50);
        scene->addChild(sprite);
    }
    const Image first = render.capture(scene);
    const size_t uploaded = sdl->uploadBytes();

    EXPECT_EQ(cache->letGoIdle(start + 899, 900), 0u);  // nothing idle long enough yet
    // The loaded picture never drawn counts from its load; the drawn one from its frame;
    // the one made in memory has no file to come back from and stays.
    EXPECT_EQ(cache->letGoIdle(start + 900, 900), 2u);
    // Only p3 gives upload memory back, 30 * 15 * 4 = 1800 bytes. p1 was let go too, but it was
    // never drawn and so never uploaded.
    EXPECT_EQ(sdl->uploadBytes(), uploaded - 30 * 15 * 4);
    EXPECT_EQ(cache->letGoIdle(start + 2000, 900), 0u);  // gone already

    // Drawing needs p3 again, so it is loaded from its file and uploaded once more, which brings
    // the byte count back as well.
    EXPECT_EQ(render.capture(scene).pixels, first.pixels);
    EXPECT_EQ(sdl->uploadBytes(), uploaded);
    // Asking for the pixels, without drawing, also brings a released picture back.
    EXPECT_EQ(neverDrawn->getImage().width, 10);
}

TEST_F(RenderTextures, DroppingTheCacheWithLoadsInFlightRunsNoCallback) {
    int calls = 0;
    for (int i = 0; i < 20; ++i) cache->addImageAsync("ui/p3.png", [&](Texture*) { ++calls; });
    // No frame has run since the requests, so none of the callbacks has had a chance to run yet.
    TextureCache::destroyInstance();
    // Gives any delivery left behind five frames in which to show up.
    app.step(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(MainThreadQueue::instance().pending(), 0u);
}

}  // namespace

namespace {

TEST(TexturePixels, TheSoftwareUploadHoldsThePixelsAndGivesThemBack) {
    test::TestApp app;
    Image img(7, 5);
    // Alpha runs from 0 to 6 * 36 + 4 = 220. Pixel (0, 0) is fully transparent yet has blue 99, so
    // an upload that multiplied colour by alpha could not give the picture back.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            img.set(x, y, Color4B(uint8_t(30 * x), uint8_t(40 * y), 99, uint8_t(x * 36 + y)));
    // Copied before the move below, which hands the pixels to the texture.
    const Image original = img;
    RefPtr<Texture> texture = Texture::create(std::move(img), "pixels");
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    {
        // The inner block ends the life of both renderers while the texture lives on.
        test::HeadlessRender render(100, 100);
        render.capture(scene);
        // Uploaded: the texture read back is the picture, and a second renderer can still
        // upload it and draw the same frame.
        EXPECT_EQ(texture->getPixelsWide(), 7);
        EXPECT_EQ(texture->getImage().pixels, original.pixels);
        // Created while the first renderer still has its upload, so the pixels must serve both.
        test::HeadlessRender other(100, 100);
        EXPECT_EQ(other.capture(scene).pixels, render.capture(scene).pixels);
    }
    // The renderers went: the picture has its pixels again.
    EXPECT_EQ(texture->getImage().pixels, original.pixels);
}

}  // namespace
