/*
 * Runs the loading scene inside a test app and checks its progress, the state of the caches
 * afterwards and the request it sends. The texture cache's hand-over budget sets the pace: one
 * test spreads the completions over frames to watch every label, another takes them in a single
 * step. The expected numbers are written for 30 listed files, so changing the file name lists
 * means updating them here too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/game/MainScene.h"
#include "src/loading/LoadingScene.h"
#include "src/moraFilename.h"
#include "src/moraVersion.h"
#include "tests/client/StartupTestSupport.h"

namespace {

using entry_test::EntryFixture;

// Entry k - 1 is k of 30 as a rounded percent: k = 5 gives 16.67 and reads "17%".
const std::vector<std::string> kProgress = {"3%",  "7%",  "10%", "13%", "17%", "20%", "23%", "27%",
                                            "30%", "33%", "37%", "40%", "43%", "47%", "50%", "53%",
                                            "57%", "60%", "63%", "67%", "70%", "73%", "77%", "80%",
                                            "83%", "87%", "90%", "93%", "97%", "100%"};

// The file count is asserted first, since the table and the loop bounds hold for 30 files only.
TEST(LoadingProgress, EachFileShowsItsShareAndNeverMoreThanAll) {
    ASSERT_EQ(mora::LoadingScene::getFileCount(), 30);
    for (int k = 1; k <= 30; ++k)
        EXPECT_EQ(mora::LoadingScene::progressText(k, 30), kProgress[k - 1]);
    // The index ends one past the last file, and the text must not go beyond 100% there.
    EXPECT_EQ(mora::LoadingScene::progressText(31, 30), "100%");
}

class LoadingFixture : public EntryFixture {
protected:
    // The cast gives null for any other scene, and for no scene at all, so both read as false.
    bool mainRuns() const { return dynamic_cast<mora::MainScene*>(app.scene()) != nullptr; }
};

TEST_F(LoadingFixture, LoadsTheThirtyFilesInOrderAndHandsOverToTheMainScene) {
    // Set before create(), because build() fills the version label once and does not refresh it.
    settings()->setStringForKey(mora::kVersionKey, "1.0.04");
    auto* textures = engine::TextureCache::getInstance();
    auto* frames = engine::SpriteFrameCache::getInstance();
    // What the login and creation scenes left in the caches.
    frames->addSpriteFramesWithFile("ui/login/login.plist");
    frames->addSpriteFramesWithFile("ui/create/create.plist");
    for (const char* image : {"ui/login/login_bg.jpg", "ui/create/create_bg.jpg"})
        ASSERT_NE(textures->addImage(image), nullptr) << image;

    // One completion a frame, so that every label stays on screen for a frame.
    textures->setHandOverBudget(0);
    auto scene = mora::LoadingScene::create();
    // Built with every file requested and the skill set-up sent at once.
    EXPECT_EQ(scene->getFileIndex(), 1);
    EXPECT_EQ(textures->pendingAsyncCount(), 30u);
    EXPECT_EQ(server.requestsOf("getAllSkill").size(), 1u);
    app.run(scene);
    EXPECT_EQ(app.find<engine::ui::Text>("Loading_Title")->getString(), "加载资源中...");
    EXPECT_EQ(app.find<engine::ui::Text>("Version_Label")->getString(), "v 1.0.04");

    std::vector<std::string> shown;
    auto* label = app.find<engine::ui::Text>("Loading_Label");
    auto* bar = app.find<engine::ui::LoadingBar>("Loading_Progress");
    ASSERT_TRUE(label && bar);
    // The label is read again after the main scene has replaced this one, so the test holds its
    // own reference.
    engine::RefPtr<engine::Node> keep(label);
    float lastPercent = 0;
    ASSERT_TRUE(app.runUntil([&] {
        // Records a text only when it changes, so frames that show the same label twice do not
        // disturb the comparison with kProgress.
        if (shown.empty() || shown.back() != label->getString())
            shown.push_back(label->getString());
        // Index and queue move together: index 1 goes with 30 pending files, index 31 with none.
        EXPECT_EQ(textures->pendingAsyncCount(), size_t(31 - scene->getFileIndex()));
        EXPECT_GE(bar->getPercent(), lastPercent);
        lastPercent = bar->getPercent();
        return mainRuns();
    }));
    EXPECT_EQ(shown, kProgress);
    EXPECT_EQ(label->getString(), "100%");
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);

    for (auto name : mora::fileNameJpg)
        EXPECT_NE(textures->getTextureForKey(std::string(name) + ".jpg"), nullptr) << name;
    for (auto name : mora::fileNamePng) {
        EXPECT_NE(textures->getTextureForKey(std::string(name) + ".png"), nullptr) << name;
        // A texture alone is not enough for a PNG entry; its plist must have been registered in
        // the same completion.
        EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded(std::string(name) + ".plist")) << name;
    }
    EXPECT_NE(textures->getTextureForKey("ui/other/level_label_gold.png"), nullptr);

    for (const char* image : {"ui/login/login.png", "ui/login/login_bg.jpg", "ui/create/create.png",
                              "ui/create/create_bg.jpg"})
        EXPECT_EQ(textures->getTextureForKey(image), nullptr) << image;
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("ui/login/login.plist"));
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("ui/create/create.plist"));
}

// The counterpart of the frame-by-frame test: with the decoding finished beforehand and a larger
// budget, one step has to carry the scene through the whole chain.
TEST_F(LoadingFixture, FilesDecodedAheadAreTakenInOneFrame) {
    auto* textures = engine::TextureCache::getInstance();
    textures->setHandOverBudget(1.0);
    auto scene = mora::LoadingScene::create();
    app.run(scene);
    // Let the decoders finish before the next frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits until the ready count reaches the pending count, polling every 5 ms; the 20-second
    // limit keeps a stuck decoder from hanging the run.
    while (textures->readyAsyncCount() < textures->pendingAsyncCount() &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Tells a timeout apart from a finished wait, since the loop ends on either.
    ASSERT_LT(std::chrono::steady_clock::now(), until);

    // Held by reference because the next step replaces the scene that shows the label.
    engine::RefPtr<engine::ui::Text> label(app.find<engine::ui::Text>("Loading_Label"));
    ASSERT_TRUE(label);
    app.step();
    // 30 completions in one step take the index from 1 to 31.
    EXPECT_EQ(scene->getFileIndex(), 31);
    EXPECT_EQ(label->getString(), "100%");
    EXPECT_TRUE(mainRuns());
    for (auto name : mora::fileNamePng)
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(
            std::string(name) + ".plist"))
            << name;
}

TEST_F(LoadingFixture, FilesThatCannotBeReadStillLeadToTheMainScene) {
    // Only the resource root, which holds no pictures.
    engine::FileUtils::getInstance()->setSearchPaths({"res/"});
    app.run(mora::LoadingScene::create());
    // Failed images must still report a completion, or the count would never pass the last file
    // and this wait would fail.
    ASSERT_TRUE(app.runUntil([&] { return mainRuns(); }));
}

TEST_F(LoadingFixture, TheSkillHandlerIsFilledBeforeTheLearnedSkillsAreAsked) {
    auto scene = mora::LoadingScene::create();
    mora::SkillDataHandler* skills = mora::skillHandler.get();
    ASSERT_NE(skills, nullptr);
    auto* store = mora::GlobalData::getInstance();
    ASSERT_GT(store->getSkillItemCount(), 0);
    const mora::SkillItem* first = store->getSkillItem(0);
    // Compares pointers: the handler has to return the store's own item, not an equal copy.
    EXPECT_EQ(skills->getSkillItemBySkillId(first->getSkillId()), first);
    const auto& sent = server.requests();
    ASSERT_FALSE(sent.empty());
    // Being last also shows that the buff and settings steps, which follow it in the set-up, send
    // no request of their own.
    EXPECT_EQ(sent.back().op, "getAllSkill");
}

}  // namespace
