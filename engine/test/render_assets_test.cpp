/*
 * Loads shared pictures, atlases, a bitmap font and sounds by name and checks that the expected
 * frames and files are there. The fixture switches to generated assets before a test loads
 * anything; the tests then register atlases with SpriteFrameCache and look frames up by bare name,
 * whichever atlas they came from. Many checks print the path or name concerned and let the test go
 * on, so one run can list several gaps.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/render/LabelBMFont.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

using namespace engine;

namespace {

// The shared images the loading scene loads, in its order.
const std::vector<std::string> kJpg = {"ui/arena/arena_box", "ui/main/main_bg",
                                       "ui/tripod/smelting_box"};
const std::vector<std::string> kAtlases = {"ui/arena/arena",      "ui/battle/battle",
                                           "ui/chat/chat",        "ui/family/family",
                                           "ui/main/main",        "ui/other/attackEffect",
                                           "ui/other/effect",     "ui/other/equipEffect",
                                           "ui/other/equipImage", "ui/other/monster",
                                           "ui/other/player",     "ui/other/refiningEffect",
                                           "ui/other/skillImage", "ui/other/toolsImage",
                                           "ui/other/soulEffect", "ui/other/otherEffect",
                                           "ui/package/equip",    "ui/package/filter",
                                           "ui/package/package",  "ui/package/soul/soulIcon",
                                           "ui/role/role",        "ui/shop/shop",
                                           "ui/skill/skill",      "ui/boss/bossmonster",
                                           "ui/map/pkMap",        "ui/activity/sevenday"};
const std::vector<std::string> kFonts = {"ui/other/level_label_gold"};

// Pads to two digits: numbered("shop", 7) gives shop_07.png and 12 gives shop_12.png. snprintf
// cuts off a result longer than 63 characters instead of overrunning buf, so names must stay
// short.
std::string numbered(const char* name, int i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s_%02d.png", name, i);
    return buf;
}

class RenderAssets : public ::testing::Test {
protected:
    void SetUp() override {
        test::HeadlessRender::useGeneratedAssets();
        FileUtils::getInstance()->setPopupNotify(false);
    }
    test::TestApp app;
    // Members are initialised in order of declaration, so both singletons are fetched after app
    // has been built; keep app first.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    TextureCache* textures = TextureCache::getInstance();
};

TEST_F(RenderAssets, TheSharedImagesAndTheirFramesLoad) {
    // 3 + 26 + 1 = 30. Adding or dropping a shared file means changing this number as well.
    ASSERT_EQ(kJpg.size() + kAtlases.size() + kFonts.size(), 30u);
    for (const auto& j : kJpg) EXPECT_TRUE(textures->addImage(j + ".jpg")) << j;
    for (const auto& a : kAtlases) {
        // The picture is loaded first and handed to the plist loader, which ties the frames to
        // this texture instead of one named by the list.
        Texture* t = textures->addImage(a + ".png");
        EXPECT_TRUE(t) << a;
        EXPECT_TRUE(frames->addSpriteFramesWithFile(a + ".plist", t)) << a;
    }
    for (const auto& f : kFonts) EXPECT_TRUE(textures->addImage(f + ".png")) << f;

    // The loop animations and icon effects, counted from 01.
    const std::pair<const char*, int> animations[] = {
        {"newTips", 9},      {"itemEffect", 22},    {"star1", 15},       {"star2", 16},
        {"star3", 12},       {"turn", 16},          {"meltingEquip", 4}, {"fightingCapacity", 10},
        {"battle", 12},      {"shop", 25},          {"tripod", 12},      {"arena", 12},
        {"firstcharge", 10}, {"charge", 11},        {"soul", 12},        {"family", 12},
        {"fly", 7},          {"meltingTripod", 12}, {"strengthen", 16}};
    for (const auto& [name, count] : animations) {
        for (int i = 1; i <= count; ++i) {
            SpriteFrame* f = frames->getSpriteFrameByName(numbered(name, i));
            // A missing frame ends the test here, because the next line dereferences it.
            ASSERT_TRUE(f) << numbered(name, i);
            EXPECT_TRUE(f->getTexture());
        }
        // Pins the count from above too: newTips has 9 frames, so newTips_10.png must not exist. A
        // longer animation needs its number raised in the table.
        EXPECT_FALSE(frames->getSpriteFrameByName(numbered(name, count + 1))) << name;
    }
    // Three jobs with two titles, plus two pictures for each of two letters, make 3 * (2 + 2 * 2)
    // = 18 names, such as head_magician_f.png.
    for (const char* job : {"warrior", "magician", "taoist"}) {
        EXPECT_TRUE(frames->getSpriteFrameByName(std::string("role_") + job + "_title.png"));
        EXPECT_TRUE(frames->getSpriteFrameByName(std::string("equip_") + job + "_title.png"));
        for (const char* sex : {"m", "f"}) {
            EXPECT_TRUE(
                frames->getSpriteFrameByName(std::string("player_") + job + "_" + sex + ".png"));
            EXPECT_TRUE(
                frames->getSpriteFrameByName(std::string("head_") + job + "_" + sex + ".png"));
        }
    }
    // With an empty name numbered gives _01.png; substr(1) drops the underscore, which leaves
    // 01.png to 06.png.
    for (int q = 1; q <= 6; ++q)
        EXPECT_TRUE(frames->getSpriteFrameByName(numbered("", q).substr(1)));

    RefPtr<LabelBMFont> level = LabelBMFont::create("Lv12", "ui/other/level_label_gold.fnt");
    // isFallback tells a label with the wanted font from a substitute, and the width shows that
    // the four characters took up room.
    EXPECT_FALSE(level->isFallback());
    EXPECT_GT(level->getContentSize().width, 20);
    // Covers loads that log a failure but still return something. The lookups one past the end
    // above miss on purpose, so a plain frame miss must not log these words.
    EXPECT_FALSE(app.logs().contains("not found"));
}

TEST_F(RenderAssets, TheLoginAndCreationArtAndTheSoundsExist) {
    // Here the cache is given the path of the picture, not a texture loaded beforehand.
    for (const char* a : {"ui/login/login", "ui/create/create", "ui/package/tools"})
        EXPECT_TRUE(
            frames->addSpriteFramesWithFile(std::string(a) + ".plist", std::string(a) + ".png"))
            << a;
    for (const char* n : {"login_new_title.png", "login_hot_title.png", "login_maintain_title.png",
                          "login_server_normal.png", "login_server_mark.png",
                          "loading_server_list_btn.png", "tips_box_1.png", "tips_box_2.png",
                          "setting_announce_tab_normal.png", "player_taoist_f.png"})
        EXPECT_TRUE(frames->getSpriteFrameByName(n)) << n;
    // The original size is the one before trimming, which can be larger than the rectangle stored
    // in the atlas.
    EXPECT_EQ(frames->getSpriteFrameByName("tips_box_2.png")->getOriginalSize(), Size(421, 50));
    for (const char* bg : {"ui/login/login_bg.jpg", "ui/create/create_bg.jpg"})
        EXPECT_TRUE(textures->addImage(bg)) << bg;
    // Sounds are looked for but not decoded, so a damaged mp3 would still pass.
    for (const char* s :
         {"mainMusic", "selectEffect", "hitEffect", "levelUpEffect", "luckEffect", "soulEffect"})
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(std::string("res/music/") + s + ".mp3"))
            << s;
}

}  // namespace
