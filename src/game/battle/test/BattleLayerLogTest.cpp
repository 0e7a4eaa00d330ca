#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "src/game/battle/BattleLog.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

// One run in an 18 px font, the size from which the tests derive their line heights.
mora::BattleSentence sentence(const std::string& text) {
    return {mora::BattleRun{1, engine::Color3B::black(), 255, text, "Helvetica", 18.f}};
}

class BattleLayerLog : public ::testing::Test {
protected:
    BattleLayerLog() {
        engine::test::HeadlessRender::useGeneratedAssets();
        panel = engine::Node::create();
        panel->setContentSize(engine::Size(600, 220));
        log = std::make_unique<mora::BattleLog>(panel.get());
    }
    float y(size_t i) const { return log->line(i)->getPositionY(); }

    // Members are destroyed in reverse order, so the log goes before the panel it was given, and
    // the app outlives both.
    engine::test::TestApp app;
    engine::RefPtr<engine::Node> panel;
    std::unique_ptr<mora::BattleLog> log;
};

TEST_F(BattleLayerLog, ShortLinesStack28PxApartAndDropOnceTwelveHeightsFillTheArea) {
    EXPECT_EQ(log->areaSize(), engine::Size(600, 200));
    for (int i = 0; i < 3; ++i) log->addLine(sentence("第" + std::to_string(i) + "行"));
    ASSERT_EQ(log->lineCount(), 3u);
    EXPECT_EQ(log->line(2)->getContentSize(), engine::Size(600, 18));
    EXPECT_EQ(log->line(2)->getPosition(), engine::Vec2(10, 0));
    // Each step is the 18 px line height plus a gap of 10.
    EXPECT_FLOAT_EQ(y(1), 28);
    EXPECT_FLOAT_EQ(y(0), 56);

    // 11 newer lines of 18 px make 198 < 200: kept; the twelfth makes 216: dropped.
    for (int i = 3; i < 40; ++i) log->addLine(sentence("第" + std::to_string(i) + "行"));
    // Of the 40 lines numbered 0 to 39 the last twelve stay, so the oldest is number 28.
    ASSERT_EQ(log->lineCount(), 12u);
    EXPECT_FLOAT_EQ(y(0), 11 * 28);
    std::string oldest;
    for (const auto& e : log->line(0)->getElements()) oldest += e.text;
    EXPECT_EQ(oldest, "第28行");
    // Nothing of the dropped lines is left on the panel.
    EXPECT_EQ(panel->findDeep("Battle_Log")->getChildrenCount(), 12u);
}

TEST_F(BattleLayerLog, ALongLineWrapsAndPushesTheOthersByItsOwnHeight) {
    log->addLine(sentence("短"));
    std::string longText;
    for (int i = 0; i < 80; ++i) longText += "长";
    log->addLine(sentence(longText));
    engine::ui::RichText* wrapped = log->line(1);
    engine::Size natural = wrapped->getNaturalSize();
    ASSERT_GT(natural.width, 582);
    // The width is cut into rows of 600 px: a natural size of 1440 x 18 would give 3 rows and a
    // height of 54.
    float height = std::ceil(natural.width / 600) * natural.height;
    EXPECT_EQ(wrapped->getContentSize(), engine::Size(600, height));
    EXPECT_FLOAT_EQ(y(0), height + 10);

    // Lines of that height drop out once height x newer lines reaches the area's height.
    int keep = static_cast<int>(std::ceil(200 / height)) - 1;
    // keep is the largest number of newer lines whose heights stay below 200. With a height of 54
    // it is 3 (162, while 4 would make 216), so 4 lines remain; the loop adds more than that to
    // force drops.
    for (int i = 0; i < keep + 3; ++i) log->addLine(sentence(longText));
    EXPECT_EQ(log->lineCount(), static_cast<size_t>(keep + 1));
}

}  // namespace
