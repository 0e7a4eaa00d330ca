/*
 * Checks the effects on a plain node in a headless scene: which decorations a level and quality
 * give, how the frames advance, and when sprites and actions end. The fixture builds a new scene
 * and icon for each test. Time moves only as the tests advance the app, so the frame checks aim
 * between two frame changes, where a small rounding error cannot alter the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "src/game/effect/Effect.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

class EffectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::test::HeadlessRender::useGeneratedAssets();
        scene = engine::Scene::create();
        icon = engine::Node::create();
        scene->addChild(icon);
        app.run(scene);
    }
    // First frame of each decoration on the icon, in drawing order.
    std::vector<std::string> decorations() const {
        std::vector<std::string> frames;
        for (const auto& child : icon->getChildren()) {
            if (child->getTag() != mora::kEquipEffectTag) continue;
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            // A tagged child that is no sprite gives "?", so the comparison fails instead of a
            // null pointer being read.
            frames.push_back(sprite ? sprite->getDisplayFrameName() : "?");
        }
        return frames;
    }

    engine::test::TestApp app;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::Node> icon;
};

TEST_F(EffectFixture, EquipmentDecorationByStrengthenAndQuality) {
    using Frames = std::vector<std::string>;
    struct Case {
        int strengthen, quality;
        Frames frames;
    };
    const Case cases[] = {
        {9, 1, {}},
        {0, 2, {"turn_01.png"}},
        {10, 1, {"star1_01.png"}},
        {12, 1, {"star1_01.png"}},
        {13, 1, {"star2_01.png"}},
        {14, 3, {"star2_01.png", "turn_01.png"}},
        {15, 5, {"star3_01.png", "turn_01.png"}},
    };
    // The rows share one icon without a reset, so each row also proves that the decorations of the
    // row before were removed.
    for (const auto& c : cases) {
        mora::equipEffectAction(c.strengthen, c.quality, icon);
        EXPECT_EQ(decorations(), c.frames) << c.strengthen << "/" << c.quality;
    }
    // Calling again replaces, never adds.
    mora::equipEffectAction(15, 5, icon);
    mora::equipEffectAction(15, 5, icon);
    EXPECT_EQ(decorations().size(), 2u);
    for (const auto& child : icon->getChildren()) {
        EXPECT_EQ(child->getPosition(), engine::Vec2(35, 35));
        EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    }
    // Other children of the icon stay.
    auto own = engine::Node::create();
    icon->addChild(own);
    // Level 0 and quality 1 earn no decoration, so this call only clears; the one child left is
    // the untagged node.
    mora::equipEffectAction(0, 1, icon);
    EXPECT_EQ(icon->getChildrenCount(), 1u);
}

TEST_F(EffectFixture, StarsLoopThroughTheirFrames) {
    mora::equipEffectAction(13, 1, icon);
    auto* star = dynamic_cast<engine::Sprite*>(icon->getChildren().front().get());
    ASSERT_NE(star, nullptr);
    // 1.55 s falls in the middle of frame 16, which covers 1.5 to 1.6 s. Another 0.1 s gives 1.65
    // s, which is 0.05 s into the second round.
    app.advance(0.1 * 15 + 0.05);  // 16 frames of 0.1 s, then around again
    EXPECT_EQ(star->getDisplayFrameName(), "star2_16.png");
    app.advance(0.1);
    EXPECT_EQ(star->getDisplayFrameName(), "star2_01.png");
}

TEST_F(EffectFixture, MeltingBurstRemovesItself) {
    mora::meltingEquipEffect(icon, 40, 60);
    ASSERT_EQ(icon->getChildrenCount(), 1u);
    EXPECT_EQ(icon->getChildren().front()->getPosition(), engine::Vec2(40, 60));
    // The burst lasts 0.32 s: at 0.30 s it must still be there, at 0.36 s it must be gone.
    app.advance(0.08 * 4 - 0.02);
    EXPECT_EQ(icon->getChildrenCount(), 1u);
    app.advance(0.06);
    EXPECT_EQ(icon->getChildrenCount(), 0u);
}

TEST_F(EffectFixture, ItemGlowAndSoulHook) {
    mora::itemEffect(nullptr);
    mora::soulEffect(5, icon);
    EXPECT_EQ(icon->getChildrenCount(), 0u);
    mora::itemEffect(icon);
    ASSERT_EQ(icon->getChildrenCount(), 1u);
    auto* glow = dynamic_cast<engine::Sprite*>(icon->getChildren().front().get());
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getPosition(), engine::Vec2(35, 34));
    // Without the decoration tag the glow is passed over when equipEffectAction clears an icon.
    EXPECT_NE(glow->getTag(), mora::kEquipEffectTag);
    EXPECT_EQ(glow->getDisplayFrameName(), "itemEffect_01.png");
}

TEST_F(EffectFixture, BadgeShowsAndHidesOnce) {
    auto badge = engine::Sprite::createWithSpriteFrameName("newTips_01.png");
    badge->setName("Tips_Effect");
    badge->setVisible(false);
    icon->addChild(badge);

    mora::hideNewTipsEffect(badge);
    EXPECT_FALSE(badge->isVisible());
    mora::showNewTipsEffect(badge);
    // A second show must start no second loop; the action count below would be 2.
    mora::showNewTipsEffect(badge);
    EXPECT_TRUE(badge->isVisible());
    app.step();
    EXPECT_EQ(badge->getNumberOfRunningActions(), 1u);
    // Frame 4 covers 0.24 to 0.32 s, so 0.26 s leaves some room for the step taken before.
    app.advance(0.08 * 3 + 0.02);
    EXPECT_EQ(badge->getDisplayFrameName(), "newTips_04.png");

    mora::hideNewTipsEffect(badge);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(badge->getNumberOfRunningActions(), 0u);
    mora::showNewTipsEffect(nullptr);
}

}  // namespace
