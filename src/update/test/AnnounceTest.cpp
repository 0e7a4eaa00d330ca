/*
 * Tests the announcement board from its text format up to a fetch over a local service. The first
 * tests call the parsers and the address functions directly, with tables of input and expected
 * result. AnnounceFixture then opens a board on a text placed in GlobalData and inspects its tabs,
 * lines and signature through the widget tree. AnnounceFetchFixture adds a local service and lets
 * the board fetch its own text, adding it to the scene only on a true answer. Both fixtures keep
 * the scene and the board in members, so a test can still look at them after they have been
 * closed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/FontRasterizer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "engine/ui/WidgetLookup.h"
#include "src/moraDefine.h"
#include "src/update/AnnounceLayer.h"
#include "src/update/AnnouncementOfSdk.h"
#include "tests/client/StartupTestSupport.h"

namespace {

using entry_test::EntryFixture;
using mora::AnnounceLayer;
using WordRun = AnnounceLayer::Run;
using Block = AnnounceLayer::Block;

// The colours the parser is expected to give: white for untagged text, and the others for the tag
// letters r, b, p and y in this order.
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kRed{255, 0, 0};
constexpr engine::Color3B kBlue{99, 159, 232};
constexpr engine::Color3B kPurple{180, 99, 232};
constexpr engine::Color3B kYellow{255, 243, 113};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A tag is "{", a letter of the set, "=[", the text and "]}". The scan goes from left to right,
// and whatever follows the point where it stops becomes one white run. Empty runs are dropped, so
// "{r=[]}x" gives just a white "x".
TEST(AnnounceWords, TagsColourTheirTextAndTheRestIsWhite) {
    struct Case {
        std::string line;
        std::vector<WordRun> runs;
    } cases[] = {
        {"", {}},
        {"plain", {{"plain", kWhite}}},
        {"Welcome back{r=[tonight]}", {{"Welcome back", kWhite}, {"tonight", kRed}}},
        {"{b=[a]}{p=[b]}{y=[c]}end",
         {{"a", kBlue}, {"b", kPurple}, {"c", kYellow}, {"end", kWhite}}},
        // A letter outside the set ends the scan: the whole line is white, braces and all.
        {"{x=[no]}{r=[yes]}", {{"{x=[no]}{r=[yes]}", kWhite}}},
        // A lone "{r" before a complete tag stays in the plain text before it.
        {"a{rb{r=[c]}d", {{"a{rb", kWhite}, {"c", kRed}, {"d", kWhite}}},
        // A letter of the set with no complete tag after it ends the scan.
        {"x{r=[open", {{"x{r=[open", kWhite}}},
        {"x{r=[a]}{y=[b", {{"x", kWhite}, {"a", kRed}, {"{y=[b", kWhite}}},
        {"brace at the end{", {{"brace at the end{", kWhite}}},
        // The tag's text runs to the first "]}"; no escapes.
        {"{r=[a]}b]}", {{"a", kRed}, {"b]}", kWhite}}},
        {"{r=[]}x", {{"x", kWhite}}},
    };
    // The line is streamed into the message, so a failure names the case that broke.
    for (const auto& c : cases) EXPECT_EQ(AnnounceLayer::parseWord(c.line), c.runs) << c.line;
}

// Guards the limit from both sides. With 32 tags the first 31 are coloured and the last stays as
// raw white text, which makes 32 runs; with exactly 31 there is no remainder, and no empty run is
// added at the end.
TEST(AnnounceWords, ALineColoursAtMostThirtyOneTags) {
    auto runs = AnnounceLayer::parseWord(repeat("{r=[x]}", 32));
    ASSERT_EQ(runs.size(), 32u);
    for (int i = 0; i < 31; ++i) EXPECT_EQ(runs[i], (WordRun{"x", kRed})) << i;
    EXPECT_EQ(runs[31], (WordRun{"{r=[x]}", kWhite}));

    auto exactly = AnnounceLayer::parseWord(repeat("{y=[x]}", 31));
    ASSERT_EQ(exactly.size(), 31u);
    EXPECT_EQ(exactly.back(), (WordRun{"x", kYellow}));
}

// A block runs from one "#" to the next, its title comes from the t tag, and the rest of the
// title's line is dropped. CRLF ends a line, and text before the closing "#" counts as a line only
// if there is some: "two#" yields "two", while "two\r\n#" yields nothing after "two".
TEST(AnnounceBlocks, SplitsBlocksTitlesAndLines) {
    const std::string example =
        "#{t=[Notice]}\r\nWelcome back{r=[tonight]}\r\n#\r\n#{t=[Events]}\r\n{y=[double "
        "drops]}\r\n#";
    struct Case {
        std::string name;
        std::string text;
        std::vector<Block> blocks;
    } cases[] = {
        {"worked example",
         example,
         {{"Notice", {"Welcome back{r=[tonight]}"}}, {"Events", {"{y=[double drops]}"}}}},
        {"CRLF after the last block",
         example + "\r\n",
         {{"Notice", {"Welcome back{r=[tonight]}"}}, {"Events", {"{y=[double drops]}"}}}},
        {"last line without CRLF", "#{t=[A]}\r\none\r\ntwo#", {{"A", {"one", "two"}}}},
        {"empty lines are lines", "#{t=[A]}\r\none\r\n\r\ntwo\r\n#", {{"A", {"one", "", "two"}}}},
        {"title only", "#{t=[A]}\r\n#", {{"A", {}}}},
        {"no CRLF after the title", "#{t=[A]} rest#", {{"A", {}}}},
        {"text before the title and after it on its line",
         "#junk{t=[A]}more\r\nline\r\n#",
         {{"A", {"line"}}}},
        {"text outside blocks",
         "before#{t=[A]}\r\nx\r\n#between#{t=[B]}\r\ny\r\n#after",
         {{"A", {"x"}}, {"B", {"y"}}}},
        {"no blocks", "no hash here", {}},
        {"empty", "", {}},
        // Malformed: still shows what it holds.
        {"closing # missing", "#{t=[A]}\r\nline", {{"A", {"line"}}}},
        {"no title tag", "#one\r\ntwo#", {{"", {"one", "two"}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(AnnounceLayer::parseBlocks(c.text), c.blocks) << c.name;
}

// Repeats the whole table, so a changed file name has to be changed here as well. The last three
// names are outside it; "tc" shows that case matters.
TEST(AnnounceAddress, EachChannelHasItsFile) {
    struct Case {
        const char* channel;
        const char* file;
    } cases[] = {{"UC", "gonggao_uc"},
                 {"360", "gonggao_360"},
                 {"TC", "gonggao_tx"},
                 {"Baidu", "gonggao_baidu"},
                 {"Mi", "gonggao_xiaomi"},
                 {"Huawei", "gonggao_huawei"},
                 {"Oppo", "gonggao_oppo"},
                 {"Lianxiang", "gonggao_lianxiang"},
                 {"Chongchong", "gonggao_chongchong"},
                 {"Wandoujia", "gonggao_wandoujia"},
                 {"Anzhi", "gonggao_anzhi"},
                 {"Dangle", "gonggao_dangle"},
                 {"Xy", "gonggao_xy"},
                 {"Tongbutui", "gonggao_tongbutui"},
                 {"Itools", "gonggao_itools"},
                 {"Ios", "gonggao_ios"},
                 {"Aisi", "gonggao_aisi"},
                 {"Sifu", "gonggao_sifu"},
                 {"Test", "gonggao_test"},
                 // Outside the table: the test channel's file.
                 {"Nobody", "gonggao_test"},
                 {"", "gonggao_test"},
                 {"tc", "gonggao_test"}};
    for (const auto& c : cases)
        EXPECT_EQ(mora::AnnouncementOfSdk::fileNameFor(c.channel), c.file) << c.channel;
    // The slash after the host stays plain, while those inside the folder must remain %2F.
    EXPECT_EQ(mora::AnnouncementOfSdk::addressFor("http://h:1", "Mi"),
              "http://h:1/pellbrook%2Fcinderfall%2Fannouncement%2Fgonggao_xiaomi");
    // An empty host must give an empty address, not a path without a host.
    EXPECT_EQ(mora::AnnouncementOfSdk::addressFor("", "Mi"), "");
}

class AnnounceFixture : public EntryFixture {
protected:
    // Opens a board on the given text without any fetch. The text has to be in GlobalData before
    // createLayerMenu(), which takes no argument. The step at the end runs a frame before a test
    // looks at the widgets. The returned pointer is owned by the member, so it is valid until the
    // next openBoard() or a reset of board.
    AnnounceLayer* openBoard(const std::string& text) {
        mora::GlobalData::getInstance()->setAnnouncement(text);
        scene = engine::Scene::create();
        app.run(scene);
        board = AnnounceLayer::create();
        board->createLayerMenu();
        scene->addChild(board, 10);
        app.step();
        return board.get();
    }
    engine::ui::ListView* tabs() const { return app.find<engine::ui::ListView>("Announce_List"); }
    engine::ui::ScrollView* content() const {
        return app.find<engine::ui::ScrollView>("Announce_Content_Scroll");
    }
    // The shown title of the board (the first Title_Label under Panel_Main).
    std::string shownTitle() const {
        return engine::ui::seek<engine::ui::Text>(app.find("Panel_Main"), "Title_Label")
            ->getString();
    }
    // Tabs are tagged from 1, and the face inside a button carries the same tag as the button.
    // Gives null when there is no such tab.
    engine::Node* tabFace(int tag) const {
        auto* button = tabs()->getInnerContainer()->getChildByTag(tag);
        return button ? button->getChildByTag(tag) : nullptr;
    }
    // Only for a tab that exists, as the face is used without a null test.
    bool selected(int tag) const {
        return tabFace(tag)->getChildByName("Select_Sprite")->isVisible();
    }
    // Lines and signature are children of the same container and are told apart by type: lines are
    // RichText, the signature is a Text. The order is that of the children.
    std::vector<engine::ui::RichText*> shownLines() const {
        std::vector<engine::ui::RichText*> out;
        for (const auto& child : content()->getInnerContainer()->getChildren())
            if (auto* line = dynamic_cast<engine::ui::RichText*>(child.get())) out.push_back(line);
        return out;
    }
    // Relies on the signature being the first plain Text in the container; null when there is
    // none.
    engine::ui::Text* signature() const {
        for (const auto& child : content()->getInnerContainer()->getChildren())
            if (auto* text = dynamic_cast<engine::ui::Text*>(child.get())) return text;
        return nullptr;
    }

    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<AnnounceLayer> board;
};

// Walks through a board of two blocks, the first with two lines: the tabs, the selection, the runs
// of a line and then the layout from top to bottom.
TEST_F(AnnounceFixture, TheBoardShowsOneTabPerBlockAndTheFirstBlockAtOnce) {
    openBoard(
        "#{t=[公告]}\r\n欢迎{r=[今晚]}回来\r\n第二行\r\n#\r\n#{t=[活动]}\r\n{y=[双倍掉落]}\r\n#"
        "\r\n");
    ASSERT_EQ(board->getBlockCount(), 2u);
    ASSERT_EQ(tabs()->getItems().size(), 2u);
    // Both the tab face and the main panel hold a "Title_Label", so the search starts at the tab's
    // face to get the right one.
    EXPECT_EQ(engine::ui::seek<engine::ui::Text>(tabFace(1), "Title_Label")->getString(), "公告");
    EXPECT_EQ(engine::ui::seek<engine::ui::Text>(tabFace(1), "Title_Label")->getTextColor(),
              engine::Color4B(kYellow));
    EXPECT_TRUE(selected(1));
    EXPECT_FALSE(selected(2));
    EXPECT_EQ(shownTitle(), "公告");

    auto lines = shownLines();
    ASSERT_EQ(lines.size(), 2u);
    // The first line splits into white, red and white around its tag, so index 1 is the coloured
    // run.
    const auto& runs = lines[0]->getElements();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "今晚");
    EXPECT_EQ(runs[1].color, kRed);
    EXPECT_EQ(runs[1].fontName, "Helvetica");
    EXPECT_EQ(runs[1].fontSize, 20);
    EXPECT_FALSE(lines[0]->isContentAdapt());
    // The width is the view's less 20, which with the left edge at 10 leaves 10 free on each side.
    EXPECT_FLOAT_EQ(lines[0]->getContentSize().width, content()->getContentSize().width - 20);

    // Lines from the top, 5 apart, left edge at 10; the signature 20 below the last.
    const float top = content()->getInnerContainer()->getContentSize().height;
    EXPECT_FLOAT_EQ(lines[0]->getPositionX(), 10);
    // Positions grow upwards, so the top edge of a widget is its maxY and a gap below it is
    // subtracted.
    EXPECT_FLOAT_EQ(lines[0]->getBoundingBox().maxY(), top - 5);
    EXPECT_FLOAT_EQ(lines[1]->getBoundingBox().maxY(), lines[0]->getBoundingBox().minY() - 5);
    ASSERT_NE(signature(), nullptr);
    EXPECT_EQ(signature()->getString(), "运营团队");
    EXPECT_EQ(signature()->getTextColor(), engine::Color4B(0, 104, 192, 255));
    EXPECT_FLOAT_EQ(signature()->getBoundingBox().maxY(), lines[1]->getBoundingBox().minY() - 20);
    // The signature is aligned by its right edge, 25 in from the view's width, whatever the length
    // of its text.
    EXPECT_FLOAT_EQ(signature()->getBoundingBox().maxX(), content()->getContentSize().width - 25);
}

TEST_F(AnnounceFixture, PressingATabShowsItsBlockAndTheSelectedTabChangesNothing) {
    openBoard("#{t=[A]}\r\none\r\ntwo\r\n#\r\n#{t=[B]}\r\nthree\r\n#");
    // Moves the view first, because showing a block starts it from the top: had selectTab(1) shown
    // the block again, the offset could change.
    content()->jumpToBottom();
    const float scrolled = content()->getScrolledFromTop();
    board->selectTab(1);
    EXPECT_EQ(content()->getScrolledFromTop(), scrolled) << "the selected tab re-showed its block";

    // Items count from 0 while tabs count from 1, so item 1 is tab 2.
    auto* second = dynamic_cast<engine::ui::Button*>(tabs()->getItem(1));
    ASSERT_NE(second, nullptr);
    // Goes through a real press and release, so the button's own wiring to the selection is tested
    // too.
    app.pressAt(engine::test::TestApp::centreOf(second));
    app.release();
    EXPECT_EQ(board->getSelectedTab(), 2);
    EXPECT_FALSE(selected(1));
    EXPECT_TRUE(selected(2));
    EXPECT_EQ(shownTitle(), "B");
    ASSERT_EQ(shownLines().size(), 1u);
    EXPECT_EQ(shownLines()[0]->getElements()[0].text, "three");
    // A newly selected block starts at the top, wherever the previous one had been scrolled to.
    EXPECT_FLOAT_EQ(content()->getScrolledFromTop(), 0);

    // Back to the first: its kept widgets, from the top.
    board->selectTab(1);
    ASSERT_EQ(shownLines().size(), 2u);
    // Compares pointers, not texts: the board must show the widgets it kept for tab 1 instead of
    // building new ones.
    EXPECT_EQ(shownLines()[0], board->getLines(1)[0].get());
}

TEST_F(AnnounceFixture, ABlockWithoutLinesShowsItsTitleAndTheSignatureOnly) {
    openBoard("#{t=[空]}\r\n#");
    EXPECT_EQ(shownTitle(), "空");
    EXPECT_TRUE(shownLines().empty());
    ASSERT_NE(signature(), nullptr);
    const float top = content()->getInnerContainer()->getContentSize().height;
    // With no line above it the signature keeps its gap of 20, now measured from the top of the
    // content.
    EXPECT_FLOAT_EQ(signature()->getBoundingBox().maxY(), top - 20);
}

// An empty text is a valid board with nothing in it; building it must not depend on a first block.
TEST_F(AnnounceFixture, NoTextShowsNoTabsAndNoLines) {
    openBoard("");
    EXPECT_EQ(board->getBlockCount(), 0u);
    EXPECT_TRUE(tabs()->getItems().empty());
    EXPECT_TRUE(shownLines().empty());
}

TEST_F(AnnounceFixture, ALongLineWrapsAndALongTitleGetsItsBox) {
    // Six characters repeated 40 times make a line of 240, far wider than the view.
    openBoard("#{t=[一个很长很长的标题]}\r\n" + repeat("很长的一行字", 40) + "\r\n#");
    auto lines = shownLines();
    ASSERT_EQ(lines.size(), 1u);
    const float width = content()->getContentSize().width - 20;
    engine::Size natural = lines[0]->getNaturalSize();
    // The expected height is the number of rows times the height of one row. A natural width of
    // 2.3 times the available width, for example, takes 3 rows.
    EXPECT_FLOAT_EQ(lines[0]->getContentSize().height,
                    std::ceil(natural.width / width) * natural.height);
    EXPECT_GT(lines[0]->getLineCount(), 1u);

    auto* title = engine::ui::seek<engine::ui::Text>(tabFace(1), "Title_Label");
    // A title this long gets a fixed area of 110 by 70 to wrap in.
    EXPECT_EQ(title->getTextAreaSize(), engine::Size(110, 70));
}

TEST_F(AnnounceFixture, AHugeOneLineTextIsCutAndLaidOutInItsLength) {
    // 256 KiB in one line, as a hostile host might serve it.
    const std::string line = repeat("公告", 256 * 1024 / 6);
    const std::string text = "#{t=[长]}\r\n" + line + "\r\n#";
    const uint64_t length = engine::ui::utf8::count(text);
    // The counter is a running total for the whole process, so only the difference across
    // openBoard() counts.
    const uint64_t before = engine::FontRasterizer::instance().glyphsMeasured();
    openBoard(text);
    const uint64_t measured = engine::FontRasterizer::instance().glyphsMeasured() - before;
    // Two measurements per character at most keeps the work in proportion to the length. A layout
    // that measured the remaining text again for each row would go far beyond that.
    EXPECT_LE(measured, 2 * length);

    auto lines = shownLines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0]->getElements().size(), 1u);
    const std::string& shown = lines[0]->getElements()[0].text;
    EXPECT_LT(shown.size(), AnnounceLayer::kMaxTextBytes);
    // What is shown must be the unchanged beginning of the line, so the cut may drop text only at
    // the end.
    EXPECT_EQ(shown, line.substr(0, shown.size()));
    EXPECT_GT(lines[0]->getLineCount(), 1u);
}

TEST_F(AnnounceFixture, ClosingFreesTheBoardAndOpeningAgainBuildsItAnew) {
    openBoard("#{t=[A]}\r\none\r\n#");
    // Held weakly, so the test itself does not keep the widget alive and can see it go.
    engine::WeakPtr<engine::ui::RichText> line(board->getLines(1)[0].get());
    ASSERT_TRUE(app.tap("Close_Button"));
    app.step();
    EXPECT_EQ(board->getParent(), nullptr);
    // The fixture's reference would keep the board and its lines alive after closing, so it is
    // dropped before the check.
    board.reset();
    app.step();
    EXPECT_FALSE(line) << "a line widget outlived its board";

    openBoard("#{t=[A]}\r\none\r\n#");
    ASSERT_EQ(shownLines().size(), 1u);
}

class AnnounceFetchFixture : public AnnounceFixture {
protected:
    // The service works in the app's temporary directory; app belongs to the base fixture and
    // therefore already exists here.
    AnnounceFetchFixture() : service(app.tempDir()) {}

    // The login scene's road: ask, and add the board only when a text came.
    std::optional<bool> fetch() {
        scene = engine::Scene::create();
        app.run(scene);
        board = AnnounceLayer::create();
        // Starts empty, so an answer of false can be told from no answer yet.
        std::optional<bool> answer;
        board->checkUpdate([&](bool got) {
            answer = got;
            if (got) scene->addChild(board, 10);
        });
        // The answer comes in a later frame, so frames are run until it is there; the callback
        // writes to a local, which must outlive this wait.
        EXPECT_TRUE(app.runUntil([&] { return answer.has_value(); }));
        return answer;
    }

    entry_test::LocalService service;
};

TEST_F(AnnounceFetchFixture, TheChannelsTextFromTheHostOpensTheBoard) {
    // Set before the fetch, because the address is worked out at first use and then kept. "Mi"
    // leads to gonggao_xiaomi.
    settings()->setStringForKey("sdk_name", "Mi");
    service.announce("gonggao_xiaomi", "#{t=[维护]}\r\n今晚{r=[22点]}维护\r\n#\r\n");
    EXPECT_EQ(fetch(), std::optional<bool>(true));
    EXPECT_EQ(board->getParent(), scene.get());
    EXPECT_EQ(board->getBlockCount(), 1u);
    EXPECT_EQ(shownTitle(), "维护");
}

TEST_F(AnnounceFetchFixture, AMalformedTextOpensABoardWithWhatCouldBeRead) {
    // The text lacks both the closing "#" and the end of the r tag. The block still counts, and
    // the unfinished tag stays in the line as plain text.
    service.announce("gonggao_test", "#{t=[半截]}\r\n只有一行{r=[没关");
    EXPECT_EQ(fetch(), std::optional<bool>(true));
    ASSERT_EQ(board->getBlockCount(), 1u);
    ASSERT_EQ(shownLines().size(), 1u);
    EXPECT_EQ(shownLines()[0]->getElements()[0].text, "只有一行{r=[没关");
}

TEST_F(AnnounceFetchFixture, NoTextOrNoHostShowsNothing) {
    EXPECT_EQ(fetch(), std::optional<bool>(false));  // nothing published for the channel
    EXPECT_EQ(board->getParent(), nullptr);
    EXPECT_EQ(board->getChildrenCount(), 1u) << "only the fetcher";

    // The address of the first fetch is still kept, so without a reset the new host setting would
    // have no effect. The same holds for the empty host below.
    mora::AnnouncementOfSdk::reset();
    settings()->setStringForKey(mora::config::kAnnouncementHostKey, entry_test::closedHost());
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(fetch(), std::optional<bool>(false));
    // A generous bound: it proves that a closed host ends in an answer of false within a limited
    // time, not how long that takes.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

    mora::AnnouncementOfSdk::reset();
    settings()->setStringForKey(mora::config::kAnnouncementHostKey, "");
    EXPECT_EQ(fetch(), std::optional<bool>(false));
}

}  // namespace
