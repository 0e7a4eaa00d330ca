// The help page through the real engine: which texts a page shows, and where each one
// stands by the stacking rule, for one topic and for the full help.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/game/setting/HelpLayer.h"
#include "src/moraDefine.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace {

using mora::HelpLayer;

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Each wraps to more than one row of the view.
std::vector<std::string> longLines() {
    // The running number makes each line different, so lines in the wrong order fail the
    // comparison. The eleven-character phrase repeated six times gives 66 characters, which is
    // what forces the wrap.
    std::vector<std::string> lines;
    for (int i = 1; i <= 12; ++i)
        lines.push_back("第" + std::to_string(i) + "条：" + repeat("这是一段很长的帮助说明", 6));
    return lines;
}

// The help.json the fixture writes. Tags and places disagree on purpose (tag 4 at place 2, tag 3
// at place 3), so a page that mixed up the lookup by tag with the walk by place would show the
// wrong texts.
std::string table() {
    nlohmann::json rows = nlohmann::json::array();
    rows.push_back({{"tag", 1}, {"place", 0}, {"name", "一行"}, {"content", {"只有一行"}}});
    rows.push_back({{"tag", 2}, {"place", 1}, {"name", "很长"}, {"content", longLines()}});
    // Unreadable: place 2 stays empty.
    rows.push_back({{"tag", 4}, {"place", 2}, {"name", "坏行"}, {"content", {"甲", 5}}});
    // No content at all: the topic still counts, with a title in the full help and an empty page
    // of its own.
    rows.push_back({{"tag", 3}, {"place", 3}, {"name", "空"}});
    rows.push_back(
        {{"tag", 5}, {"place", 4}, {"name", "%s{b=[括号]}"}, {"content", {"%d%%{r=[红]}"}}});
    return rows.dump();
}

// title decides which font size, colour and counted height the test expects of the text.
struct Shown {
    std::string text;
    bool title;
};

struct Case {
    const char* what;
    int type;
    std::optional<int> tag;
    std::vector<Shown> shown;
};

std::vector<Shown> linesOf(const std::vector<std::string>& lines) {
    std::vector<Shown> out;
    for (const auto& l : lines) out.push_back({l, false});
    return out;
}

// full is written out in place order, with nothing for the unreadable place 2: four titles and 14
// lines, 18 texts in all.
std::vector<Case> cases() {
    std::vector<Shown> full = {{"一行", true}, {"只有一行", false}, {"很长", true}};
    for (const auto& s : linesOf(longLines())) full.push_back(s);
    full.push_back({"空", true});
    full.push_back({"%s{b=[括号]}", true});
    full.push_back({"%d%%{r=[红]}", false});
    // Four of these expect an empty page. The one of type 2 carries a tag that exists, so the type
    // alone must keep the topic out; the last one shows that a tag does not narrow the full help.
    return {
        {"a one-line topic", mora::helpType::Sub, 1, {{"只有一行", false}}},
        {"lines taller than the view", mora::helpType::Sub, 2, linesOf(longLines())},
        {"a topic without lines", mora::helpType::Sub, 3, {}},
        {"a missing tag", mora::helpType::Sub, 6, {}},
        {"a topic page without a tag", mora::helpType::Sub, std::nullopt, {}},
        {"another kind", 2, 1, {}},
        {"the full help, skipping an empty place", mora::helpType::Total, std::nullopt, full},
        {"the full help ignores a tag", mora::helpType::Total, 1, full},
    };
}

class HelpLayerTest : public ::testing::Test {
protected:
    HelpLayerTest() {
        // Topics an earlier test loaded must not be served here, so the store is dropped before
        // the table is written.
        mora::GlobalData::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths({"res/"});
        engine::test::HeadlessRender::useGeneratedAssets();
        const auto config = std::filesystem::path(app.tempDir()) / "res" / "config";
        std::filesystem::create_directories(config);
        // The temporary stream closes at the end of this statement, so the table is complete on
        // disk before a page asks for a topic.
        std::ofstream(config / "help.json") << table();
        engine::FileUtils::getInstance()->addSearchPath(app.tempDir(), true);
        scene = engine::Scene::create();
        app.run(scene);
    }
    // Keeps the test table from reaching the tests that run after this one.
    ~HelpLayerTest() override { mora::GlobalData::destroyInstance(); }

    // Declared before scene: the app exists before the constructor body uses the engine, and
    // scene, destroyed first, lets go of its reference while the app still stands.
    engine::test::TestApp app;
    engine::RefPtr<engine::Scene> scene;
};

// Works out the stacking a second time and compares: one loop checks the texts and gathers the
// counted heights, the next checks the positions. The sizes 35, 25 and 5 are literals rather than
// the HelpLayer constants, so a changed constant fails here instead of moving the expectation
// along with it.
TEST_F(HelpLayerTest, EachPageStacksItsTextsByTheRule) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        auto page = HelpLayer::create(c.type, c.tag);
        scene->addChild(page);
        auto* view = dynamic_cast<engine::ui::ScrollView*>(page->findDeep("Content_ScrollView"));
        ASSERT_NE(view, nullptr);
        const engine::Size visible = view->getContentSize();
        const auto& children = view->getInnerContainer()->getChildren();
        // Must be fatal, as the loops below index c.shown and heights by child.
        ASSERT_EQ(children.size(), c.shown.size());

        float counted = 0;
        std::vector<float> heights;
        for (size_t i = 0; i < children.size(); ++i) {
            auto* text = dynamic_cast<engine::ui::Text*>(children[i].get());
            ASSERT_NE(text, nullptr) << i;
            EXPECT_EQ(text->getString(), c.shown[i].text) << i;
            EXPECT_EQ(text->getTextAreaSize().width, visible.width) << i;
            if (c.shown[i].title) {
                EXPECT_EQ(text->getFontSize(), 35) << i;
                EXPECT_EQ(text->getTextColor(), engine::Color4B(0, 255, 0, 255)) << i;
                heights.push_back(35);
            } else {
                EXPECT_EQ(text->getFontSize(), 25) << i;
                EXPECT_NE(text->getTextColor(), engine::Color4B(0, 255, 0, 255)) << i;
                heights.push_back(text->getContentSize().height);
            }
            counted += heights.back() + 25;
        }
        const float height = std::max(counted, visible.height);
        EXPECT_EQ(view->getInnerContainerSize().height, height);

        // A separate loop, since each position needs the final height. With two lines of 30 the
        // tops lie 25 and 25 + 30 + 25 = 80 below the top.
        float fromTop = 0;
        for (size_t i = 0; i < children.size(); ++i) {
            fromTop += 25;
            EXPECT_EQ(children[i]->getAnchorPoint(), engine::Vec2(0, 1)) << i;
            EXPECT_EQ(children[i]->getPosition(), engine::Vec2(5, height - fromTop)) << i;
            fromTop += heights[i];
        }
        // Opened at the top; a tall page scrolls down to its last line.
        EXPECT_EQ(view->getScrolledFromTop(), 0);
        // For a page shorter than the view height equals visible.height, so this expects no
        // scrolling at all.
        EXPECT_EQ(view->getMaxScrollFromTop(), height - visible.height);
        // Takes the page away so that the cases do not pile up in one scene.
        page->removeFromParent();
    }
}

// Proves that wrapping takes place. The stacking test accepts whatever height a line renders to,
// so it would still pass if long lines stayed on one row.
TEST_F(HelpLayerTest, LinesLongerThanTheViewWrapAndMakeThePageScroll) {
    auto page = HelpLayer::create(mora::helpType::Sub, mora::helpTag::Skill);
    scene->addChild(page);
    auto* view = dynamic_cast<engine::ui::ScrollView*>(page->findDeep("Content_ScrollView"));
    ASSERT_NE(view, nullptr);
    auto* first =
        dynamic_cast<engine::ui::Text*>(view->getInnerContainer()->getChildren()[0].get());
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->getStringNumLines(), 1);
    EXPECT_GT(view->getInnerContainerSize().height, view->getContentSize().height);
}

TEST_F(HelpLayerTest, CloseRemovesOnlyThePage) {
    auto opener = engine::Layer::create();
    auto own = engine::Node::create();
    opener->addChild(own);
    scene->addChild(opener);
    opener->addChild(HelpLayer::create(mora::helpType::Sub, mora::helpTag::Arena));
    // The opener's own node and the page. Down to one afterwards, with own still attached, it must
    // be the page that went.
    ASSERT_EQ(opener->getChildrenCount(), 2u);

    ASSERT_TRUE(app.tap("Close_Button"));
    app.step();
    EXPECT_EQ(opener->getChildrenCount(), 1u);
    EXPECT_EQ(own->getParent(), opener.get());
    EXPECT_EQ(opener->getParent(), scene.get());
}

}  // namespace
