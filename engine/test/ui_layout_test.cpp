// Layout files: loading, includes, atlases, placement for a visible size, lookups and
// malformed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"
#include "engine/platform/ImageCodec.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/WidgetLookup.h"
#include "tests/support/TestApp.h"

namespace engine::ui {
namespace {

namespace fs = std::filesystem;

// Covers the path from layout JSON to a live node tree: parsing, includes, atlases, placement,
// timelines, error texts and typed lookups. A test writes files under a temporary resource root,
// loads them through LayoutReader by name without the .json ending, then finds widgets with seek
// and compares them with hand-worked numbers. The layout cache, the search paths and the lookup
// failure mode are reached through static or free functions, so SetUp clears the cache and sets
// Throw, and TearDown drains recorded failures and sets Throw again. Tests that want another mode
// switch to it before the lookups concerned.
class UiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        LayoutReader::clearCache();
        // With Throw, a misspelt name in a test surfaces as an exception at the lookup instead of
        // a later mismatch.
        setLookupFailureMode(LookupFailureMode::Throw);
        dir_ = app_.tempDir() + "/res/";
        FileUtils::getInstance()->addSearchPath(dir_);
    }
    void TearDown() override {
        // Empties the failure list, so what one test recorded is not counted by the next.
        takeLookupFailures();
        setLookupFailureMode(LookupFailureMode::Throw);
    }

    // An empty root means the fixture's own folder; the include test passes another one to imitate
    // an installed update.
    void write(const std::string& rel, const std::string& text, const std::string& root = "") {
        fs::path p = fs::path(root.empty() ? dir_ : root) / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

    // A 64 x 32 sheet with two 32 x 32 frames.
    void writeAtlas(const std::string& base) {
        Image img(64, 32);
        // The left half is red and the right half blue, matching the frame origins x = 0 and x =
        // 32 in the plist below.
        img.fillRect(0, 0, 32, 32, Color4B(255, 0, 0, 255));
        img.fillRect(32, 0, 32, 32, Color4B(0, 0, 255, 255));
        fs::create_directories(fs::path(dir_ + base).parent_path());
        // A fatal assertion returns from the function it stands in, which has to be void; it ends
        // this helper, not the calling test.
        ASSERT_TRUE(ImageCodec::savePng(img, dir_ + base + ".png"));
        // Builds one frame entry. The source size equals the frame size and the offset is zero, so
        // a sprite using it measures the full 32 x 32.
        auto frame = [](const char* name, int x) {
            return std::string("<key>") + name + "</key><dict><key>frame</key><string>{{" +
                   std::to_string(x) +
                   ",0},{32,32}}</string><key>offset</key><string>{0,0}</string>"
                   "<key>rotated</key><false/><key>sourceSize</key><string>{32,32}</string></dict>";
        };
        write(base + ".plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
              "<key>frames</key><dict>" +
                  frame("cell_normal.png", 0) + frame("cell_pressed.png", 32) +
                  "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                  "</dict></dict></plist>");
    }

    test::TestApp app_;
    std::string dir_;
};

TEST_F(UiLayoutTest, BuildsTheTreeAndLaysItOutForTheVisibleSize) {
    // The tree mixes the ways to give a place or size: plain numbers, percentages of the parent,
    // and distances to the parent's edges or centre. The expectations below work out one or more
    // of each for a 1000 x 700 screen.
    write("ui/test/Scene.json", R"({
      "root": {"kind": "Layout", "name": "Scene_Root", "children": [
        {"kind": "Panel", "name": "Panel_Main", "size": ["50%", "100%"], "anchor": [0, 0],
         "backgroundColor": [10, 20, 30], "clipping": true, "children": [
          {"kind": "Button", "name": "Close_Button", "tag": 7, "size": [80, 40],
           "anchor": [0.5, 0.5], "layout": {"right": 10, "top": 20}, "title": "关闭",
           "titleFontSize": 22, "zoomOnPress": true},
          {"kind": "Text", "name": "Gold_Label", "text": "12345", "fontSize": 24,
           "textColor": "#ffcc00", "position": ["50%", "10%"]},
          {"kind": "ImageView", "name": "Tips_Badge", "image": "newTips_01.png", "visible": false,
           "z": 3}
        ]},
        {"kind": "ListView", "name": "Skill_List", "direction": "horizontal", "size": [455, 100],
         "leadingMargin": 10, "itemsMargin": 19, "layout": {"left": 0, "bottom": 0},
         "anchor": [0, 0], "children": [
          {"kind": "Button", "name": "Skill_0", "size": [86, 86], "anchor": [0, 0], "swallow": false},
          {"kind": "Button", "name": "Skill_1", "size": [86, 86], "anchor": [0, 0], "swallow": false}
        ]},
        {"kind": "ScrollView", "name": "Attr_Scroll", "size": [200, 100], "innerSize": [200, 400],
         "inertia": false, "position": [600, 300]},
        {"kind": "CheckBox", "name": "Protect_Check", "size": [40, 40], "selected": true},
        {"kind": "TextField", "name": "Password_TextField", "password": true, "maxLength": 12,
         "placeholder": "密码", "size": [200, 40]},
        {"kind": "LoadingBar", "name": "Exp_Bar", "percent": 130, "direction": "right",
         "size": [300, 20], "layout": {"centerX": 0, "centerY": -100}},
        {"kind": "Panel", "name": "Stretch", "layout": {"left": 100, "right": 100, "top": 0, "bottom": 600}}
      ]}
    })");
    Size visible(1000, 700);
    std::string error;
    RefPtr<Node> root = LayoutReader::tryLoad("ui/test/Scene", visible, &error);
    ASSERT_TRUE(root) << error;
    // The root states no size, so it takes the visible size, and its children's percentages are
    // measured against that.
    EXPECT_EQ(root->getContentSize(), visible);
    EXPECT_EQ(LayoutReader::layoutNameOf(root.get()), "ui/test/Scene");

    auto* panel = seek<Layout>(root.get(), "Panel_Main");
    // 50% of 1000 and 100% of 700.
    EXPECT_EQ(panel->getContentSize(), Size(500, 700));
    EXPECT_TRUE(panel->isClippingEnabled());
    // Three colour components are enough; the alpha becomes 255.
    EXPECT_EQ(panel->getBackgroundColor(), std::optional<Color4B>(Color4B(10, 20, 30, 255)));

    auto* close = seek<Button>(root.get(), "Close_Button");
    EXPECT_EQ(close->getTag(), 7);
    // The parent is the 500 x 700 panel, not the screen. The right edge lies 10 in and the centre
    // anchor is half of 80 further: 500 - 10 - 40 = 450. From the top, 700 - 20 - 20 = 660.
    EXPECT_EQ(close->getPosition(), Vec2(500 - 10 - 40, 700 - 20 - 20));
    EXPECT_EQ(close->getTitleText(), "关闭");
    EXPECT_FLOAT_EQ(close->getTitleFontSize(), 22);
    EXPECT_TRUE(close->isPressedActionEnabled());
    // A nested widget also leads back to its layout's name, which the lookup error texts rely on.
    EXPECT_EQ(LayoutReader::layoutNameOf(close), "ui/test/Scene");

    auto* gold = seek<Text>(root.get(), "Gold_Label");
    EXPECT_EQ(gold->getString(), "12345");
    // Hex pairs ff, cc and 00 give 255, 204 and 0, again with full alpha.
    EXPECT_EQ(gold->getTextColor(), Color4B(255, 204, 0, 255));
    // Percentages work on positions too: 50% of the panel's 500 and 10% of its 700.
    EXPECT_EQ(gold->getPosition(), Vec2(250, 70));

    auto* badge = seek<ImageView>(root.get(), "Tips_Badge");
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(badge->getLocalZOrder(), 3);

    auto* list = seek<ListView>(root.get(), "Skill_List");
    ASSERT_EQ(list->getItems().size(), 2u);
    // Leading margin, first item and one gap: 10 + 86 + 19 = 115. With anchor (0, 0) the position
    // is the item's left edge.
    EXPECT_FLOAT_EQ(list->getItems()[1]->getPositionX(), 10 + 86 + 19);
    EXPECT_FALSE(seek<Button>(root.get(), "Skill_1")->isSwallowTouches());

    auto* scroll = seek<ScrollView>(root.get(), "Attr_Scroll");
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(200, 400));
    EXPECT_FALSE(scroll->isInertiaScrollEnabled());
    EXPECT_TRUE(seek<CheckBox>(root.get(), "Protect_Check")->isSelected());
    auto* pw = seek<TextField>(root.get(), "Password_TextField");
    EXPECT_TRUE(pw->isPasswordEnabled());
    EXPECT_EQ(pw->getMaxLength(), 12u);
    auto* bar = seek<LoadingBar>(root.get(), "Exp_Bar");
    // The file asks for 130, which is clamped to 100 rather than refused.
    EXPECT_FLOAT_EQ(bar->getPercent(), 100);
    EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::Right);
    // Centre distances are added to the parent's middle: 500 + 0 across and 350 - 100 = 250 up, so
    // a negative centerY moves down.
    EXPECT_EQ(bar->getPosition(), Vec2(500, 250));
    auto* stretch = seek<Layout>(root.get(), "Stretch");
    // Opposite edges together set the size as well: 1000 - 100 - 100 = 800 wide and 700 - 0 - 600
    // = 100 high, with the lower left corner at (100, 600).
    EXPECT_EQ(stretch->getContentSize(), Size(800, 100));
    EXPECT_EQ(stretch->getPosition(), Vec2(100, 600));
}

TEST_F(UiLayoutTest, IncludesSharedPiecesAndLoadsTheirAtlases) {
    // The sheet must exist before the load, since the cell layout names it in its atlases.
    writeAtlas("ui/common/cells");
    write("ui/common/AwardCell.json", R"({
      "atlases": [{"plist": "ui/common/cells.plist", "texture": "ui/common/cells.png"}],
      "root": {"kind": "Button", "name": "Award_Cell", "normal": "cell_normal.png",
               "pressed": "cell_pressed.png", "anchor": [0, 0], "children": [
        {"kind": "Text", "name": "Count_Label", "text": "1", "position": ["100%", 0]}
      ]}
    })");
    // Both children include the same file and override its name and position; Cell_B also sets a
    // tag and brings a child of its own. This outer file lists no atlas.
    write("ui/test/Rewards.json", R"({
      "root": {"kind": "Node", "name": "Rewards", "size": [400, 100], "children": [
        {"include": "ui/common/AwardCell", "name": "Cell_A", "position": [0, 0]},
        {"include": "ui/common/AwardCell", "name": "Cell_B", "position": [100, 0], "tag": 2,
         "children": [{"kind": "Sprite", "name": "Extra_Star", "frame": "cell_pressed.png"}]}
      ]}
    })");
    std::string error;
    RefPtr<Node> root = LayoutReader::tryLoad("ui/test/Rewards", Size(1152, 768), &error);
    ASSERT_TRUE(root) << error;
    // Loading the outer layout has loaded the atlas that the included file asks for.
    EXPECT_TRUE(
        SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("ui/common/cells.plist"));
    auto* a = seek<Button>(root.get(), "Cell_A");
    auto* b = seek<Button>(root.get(), "Cell_B");
    EXPECT_NE(a, b);
    // The cell takes the frame's size; the count sits at its right edge.
    EXPECT_EQ(a->getContentSize(), Size(32, 32));
    // "100%" is resolved against the size the cell took from its frame, 32, so the frame has to be
    // known before the children are placed.
    EXPECT_EQ(seek<Text>(a, "Count_Label")->getPositionX(), 32);
    EXPECT_EQ(b->getPosition(), Vec2(100, 0));
    EXPECT_EQ(b->getTag(), 2);
    // The include's own Count_Label plus the Extra_Star added at the place of use.
    EXPECT_EQ(b->getChildrenCount(), 2u);
    // Extra_Star sits in the outer file but uses a frame from the included file's atlas, so that
    // atlas must be loaded before it is built.
    EXPECT_FALSE(seek<Sprite>(b, "Extra_Star")->isPlaceholder());
    // Children added to Cell_B do not leak into the shared piece: Cell_A still has just its label.
    EXPECT_EQ(a->getChildrenCount(), 1u);

    // An installed update earlier in the search path wins over the built-in file.
    std::string update = app_.tempDir() + "/download/res/";
    write("ui/common/AwardCell.json",
          R"({"root": {"kind": "Button", "name": "Award_Cell", "size": [50, 50]}})", update);
    // True puts the update folder in front of the existing paths. No clearCache call follows, so
    // the next load has to notice the changed search order by itself.
    FileUtils::getInstance()->addSearchPath(update, true);
    // Assigning root lets go of the first tree, so a and b must not be used from here on.
    root = LayoutReader::tryLoad("ui/test/Rewards", Size(1152, 768), &error);
    ASSERT_TRUE(root) << error;
    // The update's cell states 50 x 50, where the built-in one gave 32 x 32; the change reaches
    // Rewards although Rewards itself was not rewritten.
    EXPECT_EQ(seek<Button>(root.get(), "Cell_A")->getContentSize(), Size(50, 50));
}

TEST_F(UiLayoutTest, TimelinesPlayByNameOnEveryInstanceOnceOrLoopedAndStopWithTheirNode) {
    writeAtlas("ui/common/cells");
    // Two timelines on one root. "effect" switches a frame and visibility, "reward" changes
    // numbers. A track without a node applies to the root of the layout, as the opacity track
    // does. The scale keys are listed late one first on purpose.
    write("ui/test/Blink.json", R"({
      "atlases": [{"plist": "ui/common/cells.plist", "texture": "ui/common/cells.png"}],
      "root": {"kind": "Node", "name": "Blink", "children": [
        {"kind": "Sprite", "name": "Glow", "frame": "cell_normal.png", "visible": false},
        {"kind": "Button", "name": "Prize", "size": [20, 20]}
      ]},
      "timelines": {
        "effect": {"duration": 1, "tracks": [
          {"node": "Glow", "property": "frame", "keys": [
            {"time": 0, "value": "cell_normal.png"}, {"time": 0.5, "value": "cell_pressed.png"}]},
          {"node": "Glow", "property": "visible", "keys": [{"time": 0, "value": true}]}
        ]},
        "reward": {"duration": 0.5, "tracks": [
          {"node": "Prize", "property": "scale",
           "keys": [{"time": 0.5, "value": 1.5}, {"time": 0, "value": 1}]},
          {"property": "opacity", "keys": [{"time": 0, "value": 255}, {"time": 0.5, "value": 55}]}
        ]}
      }
    })");
    // Two instances of one file, to show that playing a timeline on one leaves the other alone.
    write("ui/test/Map.json", R"({"root": {"kind": "Node", "name": "Map", "children": [
        {"include": "ui/test/Blink", "name": "City_1"},
        {"include": "ui/test/Blink", "name": "City_2"}]}})");
    RefPtr<Scene> scene = Scene::create();
    // The tree goes into a running scene, so that advance() drives the timelines' actions.
    app_.run(scene.get());
    RefPtr<Node> root = LayoutReader::load("ui/test/Map", Size(1152, 768));
    scene->addChild(root.get());
    Node* one = root->getChildByName("City_1");
    Node* two = root->getChildByName("City_2");
    EXPECT_EQ(Timeline::namesOf(one), (std::vector<std::string>{"effect", "reward"}));
    // Timelines belong to the root of the included piece; the layout that includes it does not
    // inherit them.
    EXPECT_TRUE(Timeline::namesOf(root.get()).empty());
    // An unknown name, or a node without timelines, gives false and leaves no action behind, as
    // the count of zero below confirms.
    EXPECT_FALSE(Timeline::play(one, "nope", true));
    EXPECT_FALSE(Timeline::play(root.get(), "effect", true));
    EXPECT_EQ(one->getNumberOfRunningActions(), 0u);

    auto* glow = seek<Sprite>(one, "Glow");
    ASSERT_TRUE(Timeline::play(one, "effect", true));
    // The keys at time 0 apply inside play() itself: Glow is hidden in the file and shows before a
    // frame has passed.
    EXPECT_TRUE(glow->isVisible());
    EXPECT_EQ(glow->getDisplayFrameName(), "cell_normal.png");
    // 0.6 is past the key at 0.5. Frame names cannot be blended, so the value switches at its key.
    app_.advance(0.6);
    EXPECT_EQ(glow->getDisplayFrameName(), "cell_pressed.png");
    // Looped: the second pass starts on the first key again; the other city is untouched.
    app_.advance(0.5);
    // 0.6 + 0.5 = 1.1, which is 0.1 into the second pass of a one-second timeline and so before
    // the 0.5 key.
    EXPECT_EQ(glow->getDisplayFrameName(), "cell_normal.png");
    EXPECT_FALSE(seek<Sprite>(two, "Glow")->isVisible());

    // Stopped with the node's other actions, it leaves the properties where they were.
    one->stopAllActions();
    // Had it kept running, the time would now be 1.6, or 0.6 into the pass, and the frame would be
    // cell_pressed.png. The unchanged frame therefore proves the stop.
    app_.advance(0.5);
    EXPECT_EQ(glow->getDisplayFrameName(), "cell_normal.png");
    EXPECT_EQ(one->getNumberOfRunningActions(), 0u);

    // Once: numbers in a line between their keys (given out of order), then done.
    auto* prize = seek<Button>(two, "Prize");
    ASSERT_TRUE(Timeline::play(two, "reward", false));
    // Halfway through the 0.5 seconds: scale 1 + 0.5 / 2 = 1.25, opacity 255 - 200 / 2 = 155.
    app_.advance(0.25);
    // The tolerances allow for time moving in frames. Scale changes by 1 a second and opacity by
    // 400, so they permit about 0.02 and 0.015 seconds of drift.
    EXPECT_NEAR(prize->getScale(), 1.25f, 0.02f);
    EXPECT_NEAR(two->getOpacity(), 155, 6);
    // 0.75 seconds in total overshoots the end, yet the last keys are applied exactly, hence the
    // strict comparisons below.
    app_.advance(0.5);
    EXPECT_FLOAT_EQ(prize->getScale(), 1.5f);
    EXPECT_EQ(two->getOpacity(), 55);
    // A timeline played once removes its action when it finishes; the looped one above had to be
    // stopped.
    EXPECT_EQ(two->getNumberOfRunningActions(), 0u);
}

TEST_F(UiLayoutTest, MalformedFilesFailWithTheFileNodeAndProperty) {
    // This file includes itself. Two cases below pull it in, one to hit the loop and one to
    // combine an include with a kind.
    write("ui/bad/Loop.json",
          R"({"root": {"kind": "Node", "children": [{"include": "ui/bad/Loop"}]}})");
    struct Case {
        const char* json;
        // Each fragment must occur in the error; the wording around them is left free.
        std::vector<const char*> expected;
    };
    // Each case breaks one rule. Messages locate the node by path: "root" for an unnamed root, its
    // own name if it has one, then the child's name or #index, as in root/Vol or root/#0. Limits
    // are tested from outside, such as font size 5000 against a maximum of 512, or a key at time 2
    // in a timeline lasting 1.
    const Case cases[] = {
        {R"({"root": {"kind": "Node",)", {"ui/bad/Case.json", "not valid JSON"}},
        {R"([1, 2])", {"ui/bad/Case.json", "must hold a JSON object"}},
        {R"({"nodes": {}})", {"unknown top-level entry 'nodes'"}},
        {R"({"root": {"kind": "Node", "children": [{"kind": "Slider", "name": "Vol"}]}})",
         {"node root/Vol", "unknown kind 'Slider'"}},
        {R"({"root": {"kind": "Text", "name": "T", "fontSize": "big"}})",
         {"node T (Text)", "'fontSize' must be a number"}},
        {R"({"root": {"kind": "Text", "name": "T", "fontsize": 20}})",
         {"'fontsize' is not a property of Text"}},
        {R"({"root": {"kind": "Panel", "backgroundColor": [300, 0, 0]}})",
         {"node root (Panel)", "'backgroundColor'"}},
        {R"({"root": {"kind": "Button", "tag": 99999999999}})", {"'tag' must be from"}},
        {R"({"root": {"kind": "Node", "position": [1]}})", {"'position'"}},
        {R"({"root": {"kind": "Node", "size": ["half", 3]}})", {"percentage"}},
        {R"({"root": {"kind": "Node", "children": [3]}})",
         {"root/#0", "a child must be a node object"}},
        {R"({"root": {"kind": "Node", "children": [{"name": "X"}]}})",
         {"node root/X", "no 'kind'"}},
        {R"({"root": {"kind": "Sprite", "touchEnabled": true}})", {"applies to widgets only"}},
        {R"({"root": {"kind": "Node", "layout": {"middle": 3}}})", {"'middle' is not a placement"}},
        {R"({"root": {"kind": "Node", "children": [{"include": "ui/bad/Nowhere"}]}})",
         {"ui/bad/Nowhere.json: layout file not found"}},
        {R"({"root": {"kind": "Node", "children": [{"include": "ui/bad/Loop"}]}})",
         {"loops back on itself"}},
        {R"({"root": {"kind": "Node", "children": [{"include": "ui/bad/Loop", "kind": "Button"}]}})",
         {"an include takes its kind"}},
        {R"({"root": {"kind": "TextAtlas", "charMap": "x.png", "startChar": "01"}})",
         {"'startChar' must be one character"}},
        {R"({"root": {"kind": "Text", "fontSize": 5000}})", {"'fontSize' must be from 1 to 512"}},
        {R"({"root": {"kind": "Node"}, "timelines": []})", {"'timelines' must be an object"}},
        {R"({"root": {"kind": "Node"}, "timelines": {"a": {"duration": 0, "tracks": []}}})",
         {"timeline 'a'", "'duration' must be a number of seconds above 0"}},
        {R"({"root": {"kind": "Node"}, "timelines": {"a": {"duration": 1, "tracks": [
            {"property": "colour", "keys": [{"time": 0, "value": 1}]}]}}})",
         {"timeline 'a' track #0", "'property' must be one of"}},
        {R"({"root": {"kind": "Node"}, "timelines": {"a": {"duration": 1, "tracks": [
            {"property": "scale", "keys": [{"time": 2, "value": 1}]}]}}})",
         {"track #0 key #0", "'time' must be from"}},
        {R"({"root": {"kind": "Node"}, "timelines": {"a": {"duration": 1, "tracks": [
            {"property": "scale", "keys": []}]}}})",
         {"'keys' must be a list of at least one key"}},
        {R"({"root": {"kind": "Node"}, "timelines": {"a": {"duration": 1, "tracks": [
            {"node": "Gone", "property": "visible", "keys": [{"time": 0, "value": true}]}]}}})",
         {"timeline 'a' keys node 'Gone'"}},
    };
    for (const Case& c : cases) {
        // The cases share one path, so without this a layout kept from an earlier case could
        // answer for the new text.
        LayoutReader::clearCache();
        write("ui/bad/Case.json", c.json);
        std::string error;
        RefPtr<Node> root = LayoutReader::tryLoad("ui/bad/Case", Size(1152, 768), &error);
        // tryLoad gives a null root together with the error text; a partly built tree is not
        // handed out.
        EXPECT_FALSE(root) << c.json;
        for (const char* e : c.expected)
            EXPECT_NE(error.find(e), std::string::npos) << "error: " << error << "\nwanted: " << e;
    }
    // Nesting deep enough to exhaust the stack is refused first.
    std::string deep;
    // Builds 5000 nested nodes around one innermost node, far beyond the limit of 64. Each opener
    // leaves an object and a list open, which "]}" closes again below, so the text is valid JSON
    // and depth is its one fault.
    for (int i = 0; i < 5000; ++i) deep += R"({"kind": "Node", "children": [)";
    deep += R"({"kind": "Node"})";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    std::string error;
    // loadFromString needs no file; the name passed in serves the messages, which append .json to
    // it.
    EXPECT_FALSE(LayoutReader::loadFromString(R"({"root": )" + deep + "}", "ui/bad/Deep",
                                              Size(10, 10), &error));
    EXPECT_NE(error.find("ui/bad/Deep.json: nodes nested more than 64 deep"), std::string::npos)
        << error;
    // A missing top-level file is reported in the same words as a missing include.
    EXPECT_FALSE(LayoutReader::tryLoad("ui/bad/Missing", Size(10, 10), &error));
    EXPECT_NE(error.find("ui/bad/Missing.json: layout file not found"), std::string::npos);
}

TEST_F(UiLayoutTest, ABrokenLayoutStillOpensAndItsLookupsGetPlaceholders) {
    write("ui/bad/Broken.json", R"({"root": {"kind": "Node", "children": [{"kind": "Nope"}]}})");
    // Set before the lookups below, which would throw in the mode SetUp chose.
    setLookupFailureMode(LookupFailureMode::Placeholder);
    // Unlike tryLoad, load() returns a root even for a broken file: a node of the visible size,
    // with the reason written to the log. The caller can add it to a scene without a null check.
    RefPtr<Node> root = LayoutReader::load("ui/bad/Broken", Size(800, 600));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getContentSize(), Size(800, 600));
    EXPECT_TRUE(app_.logs().contains("unknown kind 'Nope'"));
    Button* close = seek<Button>(root.get(), "Close_Button");
    ASSERT_NE(close, nullptr);
    // The placeholder is a real Button, so calls on it work, but it is hidden and the player does
    // not see it.
    EXPECT_FALSE(close->isVisible());
    EXPECT_TRUE(app_.logs().contains("layout 'ui/bad/Broken' has no widget 'Close_Button'"));
    // The same lookup again finds the placeholder instead of making another.
    EXPECT_EQ(seek<Button>(root.get(), "Close_Button"), close);
}

TEST_F(UiLayoutTest, LookupFailuresAreLoudOrRecordedByMode) {
    write("ui/test/Small.json", R"({"root": {"kind": "Panel", "name": "Small", "children": [
        {"kind": "Text", "name": "Title_Text", "text": "标题"}]}})");
    RefPtr<Node> root = LayoutReader::load("ui/test/Small", Size(100, 100));
    EXPECT_EQ(seek<Text>(root.get(), "Title_Text")->getString(), "标题");
    // A lookup by base class accepts a derived widget and returns the same object.
    EXPECT_EQ(seek<Widget>(root.get(), "Title_Text"), seek<Text>(root.get(), "Title_Text"));
    // The search includes the node it starts from.
    EXPECT_EQ(seek<Layout>(root.get(), "Small"), root.get());

    // Caught by hand, not with EXPECT_THROW, because the fields and the full message are checked
    // too.
    try {
        seek<Button>(root.get(), "Title_Text");
        // Reached if the lookup returned normally.
        ADD_FAILURE() << "a wrongly typed lookup must throw in this mode";
    } catch (const LookupError& e) {
        EXPECT_EQ(e.failure.layout, "ui/test/Small");
        EXPECT_EQ(e.failure.found, "Text");
        EXPECT_EQ(std::string(e.what()),
                  "layout 'ui/test/Small': widget 'Title_Text' is a Text, not a Button");
    }
    // A name that is absent throws the same type as one with the wrong kind.
    EXPECT_THROW(seek<Text>(root.get(), "Gone_Text"), LookupError);

    setLookupFailureMode(LookupFailureMode::Record);
    Text* gone = seek<Text>(root.get(), "Gone_Text");
    // Record mode still hands back a usable widget, so a screen can go on and collect further
    // failures.
    ASSERT_NE(gone, nullptr);
    // The widget exists but is a Text. The result is dropped because the recorded entry is what
    // counts.
    seek<CheckBox>(root.get(), "Title_Text");
    std::vector<LookupFailure> failures = takeLookupFailures();
    // Two entries, so the two lookups that threw earlier were not recorded as well.
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].widget, "Gone_Text");
    // An empty found tells a missing widget from one of the wrong kind, where it holds the actual
    // kind, as with "Text" above.
    EXPECT_EQ(failures[0].found, "");
    EXPECT_EQ(failures[1].expected, "CheckBox");
    // Taking the failures also clears them.
    EXPECT_TRUE(takeLookupFailures().empty());
}

TEST_F(UiLayoutTest, AbortModeStopsTheProgramWithTheNames) {
    // In this style the child process runs the test again from its start, SetUp included, instead
    // of continuing from a fork, which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RefPtr<Node> root = Node::create();
    // The mode is set inside the death statement, so Abort takes effect in the child and the
    // parent keeps Throw. The expected text is matched against the child's error output.
    EXPECT_DEATH(
        {
            setLookupFailureMode(LookupFailureMode::Abort);
            seek<Button>(root.get(), "Back_Button");
        },
        "no widget 'Back_Button'");
}

}  // namespace
}  // namespace engine::ui
