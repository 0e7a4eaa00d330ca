/*
 * Turns the announcement markup into a board with one tab per block and shows one block at a time.
 * checkUpdate() starts the fetch and, on success, calls createLayerMenu(), which reads the text
 * from the data store, parses it, builds the line widgets, then the tabs, and shows the first
 * block. The line widgets are built once, kept in blocks_ and moved into a new scroll container
 * whenever a block is shown. Tabs count from 1, so block `tag` is stored at index tag - 1, and
 * selected_ must agree with the tab that is marked.
 */
#include "src/update/AnnounceLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MainThreadQueue.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "native/login/ReadFileStringManager.h"
#include "native/store/GlobalData.h"
#include "src/moraDefine.h"
#include "src/update/AnnouncementOfSdk.h"

namespace mora {
namespace {

constexpr std::string_view kCrlf = "\r\n";
constexpr std::string_view kTitleOpen = "{t=[";
constexpr std::string_view kTagClose = "]}";
constexpr const char* kFontName = "Helvetica";
constexpr const char* kTabPicture = "setting_announce_tab_normal.png";
constexpr const char* kSignature = "运营团队";
constexpr engine::Color3B kSignatureColor{0, 104, 192};
constexpr float kTitleWidth = 110;  // five characters of 22
constexpr float kTitleHeight = 70;
constexpr float kLineLeft = 10;
constexpr float kSignatureGap = 20;
constexpr float kSignatureRight = 25;
constexpr int kConnectTimeoutSeconds = 3;

// No colour means the letter starts no line tag, which makes parseWord() stop looking for tags in
// that line.
std::optional<engine::Color3B> tagColor(char letter) {
    switch (letter) {
        case 'r':
            return announcementColor.RED;
        case 'b':
            return announcementColor.BLUE;
        case 'p':
            return announcementColor.PURPLE;
        case 'y':
            return announcementColor.YELLOW;
        default:
            return std::nullopt;
    }
}

// Empty lines in the middle are kept, but a final CRLF adds none: "a\r\n\r\nb\r\n" gives "a", ""
// and "b".
std::vector<std::string> splitLines(std::string_view rest) {
    std::vector<std::string> lines;
    while (!rest.empty()) {
        size_t end = rest.find(kCrlf);
        if (end == std::string_view::npos) {
            lines.emplace_back(rest);
            break;
        }
        lines.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end + kCrlf.size());
    }
    return lines;
}

// A block's title and lines. A block without a complete title tag keeps an empty title and
// shows all of its text as lines, so a malformed board still shows what it holds.
AnnounceLayer::Block readBlock(std::string_view body) {
    AnnounceLayer::Block block;
    size_t open = body.find(kTitleOpen);
    size_t close = open == std::string_view::npos ? std::string_view::npos
                                                  : body.find(kTagClose, open + kTitleOpen.size());
    if (close == std::string_view::npos) {
        block.lines = splitLines(body);
        return block;
    }
    // With a complete title tag, whatever stands before the tag, or between its end and the next
    // CRLF, is left out of the block.
    size_t titleStart = open + kTitleOpen.size();
    block.title = std::string(body.substr(titleStart, close - titleStart));
    size_t lineEnd = body.find(kCrlf, close + kTagClose.size());
    // Nothing follows the title line, so the block has a title and no lines.
    if (lineEnd == std::string_view::npos) return block;
    block.lines = splitLines(body.substr(lineEnd + kCrlf.size()));
    return block;
}

}  // namespace

// Cuts coloured runs off the front of the line until no usable tag is left, and adds the remainder
// in white. "a{r=[b]}c" gives a white "a", a red "b" and a white "c".
std::vector<AnnounceLayer::Run> AnnounceLayer::parseWord(std::string_view line) {
    std::vector<Run> runs;
    // Empty runs are dropped, so a line that is just one tag gives one run, and an empty line
    // gives none.
    auto add = [&runs](std::string_view text, engine::Color3B color) {
        if (!text.empty()) runs.push_back({std::string(text), color});
    };
    std::string_view rest = line;
    for (int taken = 0; taken < kMaxTags; ++taken) {
        size_t brace = rest.find('{');
        // A brace at the very end has no letter after it to read.
        if (brace == std::string_view::npos || brace + 1 >= rest.size()) break;
        char letter = rest[brace + 1];
        auto color = tagColor(letter);
        // An unknown letter ends the search for the whole line, so in "{x}{r=[a]}" the red tag is
        // shown as written too.
        if (!color) break;
        const std::string opener{'{', letter, '=', '['};
        // The first brace only supplies the letter; the full opening may come later. In "{r
        // {r=[a]}" it is found at index 3, so "{r " becomes white text and "a" red. The 4 used
        // below is the length of this opening.
        size_t tag = rest.find(opener);
        size_t close = tag == std::string_view::npos ? tag : rest.find(kTagClose, tag + 4);
        if (close == std::string_view::npos) break;
        add(rest.substr(0, tag), engine::Color3B::white());
        add(rest.substr(tag + 4, close - tag - 4), *color);
        rest.remove_prefix(close + kTagClose.size());
    }
    add(rest, engine::Color3B::white());
    return runs;
}

// Marks are taken in pairs, so text between two blocks is skipped: "x#A#y#B" gives the blocks "A"
// and "B". A lone '#' at the end adds one block with no title and no lines.
std::vector<AnnounceLayer::Block> AnnounceLayer::parseBlocks(std::string_view text) {
    std::vector<Block> blocks;
    while (true) {
        size_t open = text.find('#');
        if (open == std::string_view::npos) break;
        text.remove_prefix(open + 1);
        size_t close = text.find('#');
        // A block whose closing '#' is missing runs to the end of the text.
        blocks.push_back(readBlock(text.substr(0, close)));
        if (close == std::string_view::npos) break;
        text.remove_prefix(close + 1);
    }
    return blocks;
}

engine::RefPtr<AnnounceLayer> AnnounceLayer::create() {
    return engine::RefPtr<AnnounceLayer>(new AnnounceLayer());
}

void AnnounceLayer::checkUpdate(std::function<void(bool)> done) {
    const std::string& address = AnnouncementOfSdk::address();
    // The answer arrives on a later turn, when the layer may be gone. A weak reference lets the
    // callbacks notice this without keeping the layer alive.
    engine::WeakPtr<AnnounceLayer> self(this);
    if (address.empty()) {
        // Answer as a fetch would, on a later turn of the frame loop.
        engine::MainThreadQueue::instance().post([self, done = std::move(done)] {
            if (self && done) done(false);
        });
        return;
    }
    // Created on the first check and reused by later ones.
    if (!fetcher_) {
        fetcher_ = ReadFileStringManager::create(address);
        fetcher_->setConnectionTimeout(kConnectTimeoutSeconds);
        addChild(fetcher_);
    }
    fetcher_->checkUpdate([self, done = std::move(done)](bool got) {
        AnnounceLayer* layer = self.get();
        if (!layer) return;
        // The board is built before done runs, so the caller can show it straight away.
        if (got) layer->createLayerMenu();
        if (done) done(got);
    });
}

void AnnounceLayer::createLayerMenu() {
    // A second call replaces the board. title_, content_ and tabs_ point into the old one, so they
    // are looked up again below before anything uses them.
    if (board_) {
        board_->removeFromParent();
        board_ = nullptr;
    }
    blocks_.clear();
    selected_ = 1;

    board_ = loadLayout(kLayout);

    title_ = seek<engine::ui::Text>(seek<engine::Node>("Panel_Main"), "Title_Label");
    content_ = seek<engine::ui::ScrollView>("Announce_Content_Scroll");
    tabs_ = seek<engine::ui::ListView>("Announce_List");
    onClick("Close_Button", [this] { close(); });

    // A copy, because the cut below changes the text and the stored one must stay whole.
    std::string text = GlobalData::getInstance()->getAnnoucement();
    engine::ui::utf8::cutTo(text, kMaxTextBytes);
    const std::vector<Block> parsed = parseBlocks(text);
    // Lines are narrower than the view by one font size. The lower limit of 1 keeps makeLine()
    // from dividing by zero or by a negative width.
    const float boxWidth = std::max(1.f, content_->getContentSize().width - kFontSize);
    for (const Block& block : parsed) {
        ShownBlock shown{block.title, {}};
        for (const std::string& line : block.lines) shown.lines.push_back(makeLine(line, boxWidth));
        blocks_.push_back(std::move(shown));
    }
    // buildTabs() marks tab 1, which matches selected_ as reset above and the block shown next. A
    // text without blocks leaves an empty board.
    buildTabs();
    if (!blocks_.empty()) showBlock(1);
}

engine::RefPtr<engine::ui::RichText> AnnounceLayer::makeLine(const std::string& line,
                                                             float boxWidth) const {
    auto text = engine::ui::RichText::create();
    for (const Run& run : parseWord(line)) {
        engine::ui::RichElement element;
        element.text = run.text;
        element.color = run.color;
        element.opacity = 255;
        element.fontName = kFontName;
        element.fontSize = kFontSize;
        text->pushBackElement(element);
    }
    // One measurement gives the rows a wrapped line needs.
    engine::Size natural = text->getNaturalSize();
    // The width is divided into rows, rounded up: a natural size of 1000 by 24 in a box 480 wide
    // needs 3 rows, so the height is 72.
    float height = natural.width > boxWidth ? std::ceil(natural.width / boxWidth) * natural.height
                                            : natural.height;
    // Sizing by content is switched off so that the widget keeps the box size set next and wraps
    // within it.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(engine::Size(boxWidth, height));
    // Anchored at the top left, because showBlock() places lines by their top edge.
    text->setAnchorPoint(engine::Vec2(0, 1));
    return text;
}

// Makes one button per block, with the tab layout loaded at the button's size and placed inside
// it. Needs blocks_ to be filled first.
void AnnounceLayer::buildTabs() {
    tabs_->removeAllItems();
    for (size_t i = 0; i < blocks_.size(); ++i) {
        const int tag = static_cast<int>(i) + 1;
        auto button = engine::ui::Button::create(kTabPicture, kTabPicture);
        button->setTag(tag);
        auto node = engine::ui::LayoutReader::load(kTabLayout, button->getContentSize());
        node->setTag(tag);
        button->addChild(node);

        auto* label = seek<engine::ui::Text>(node, "Title_Label");
        label->setString(blocks_[i].title);
        label->setTextColor(engine::Color4B(announcementColor.YELLOW));
        // A title wider than 110 gets a fixed area to wrap in and moves up by 10; a shorter one
        // keeps the layout's place.
        if (label->getNaturalSize().width > kTitleWidth) {
            label->setTextAreaSize(engine::Size(kTitleWidth, kTitleHeight));
            label->setPositionY(label->getPositionY() + 10);
        }
        seek<engine::Node>(node, "Select_Sprite")->setVisible(tag == 1);

        button->setTouchEnabled(true);
        // The tag is captured by value, so each button keeps its own number after the loop has
        // moved on.
        button->addClickEventListener([this, tag](engine::ui::Widget*) { selectTab(tag); });
        tabs_->pushBackCustomItem(button);
    }
}

// Does nothing for the tab already shown or for a number outside the blocks, which also keeps
// showBlock() within range.
void AnnounceLayer::selectTab(int tag) {
    if (tag == selected_ || tag < 1 || tag > static_cast<int>(blocks_.size())) return;
    // Needs both the old and the new tab, so selected_ is updated only afterwards.
    setSelectBox(tabs_->getInnerContainer(), selected_, tag);
    selected_ = tag;
    showBlock(tag);
}

// The reference points into blocks_, so it must not be kept across createLayerMenu() or close(),
// which clear that vector. The static empty list gives numbers out of range something lasting to
// refer to.
const std::vector<engine::RefPtr<engine::ui::RichText>>& AnnounceLayer::getLines(int tag) const {
    static const std::vector<engine::RefPtr<engine::ui::RichText>> none;
    if (tag < 1 || tag > static_cast<int>(blocks_.size())) return none;
    return blocks_[static_cast<size_t>(tag - 1)].lines;
}

// Expects a tag from 1 to the number of blocks and does not check it. It leaves selected_ and the
// tab marks to the caller.
void AnnounceLayer::showBlock(int tag) {
    const ShownBlock& block = blocks_[static_cast<size_t>(tag - 1)];
    title_->setString(block.title);

    float running = 0;
    for (const auto& line : block.lines) running += line->getContentSize().height + kLineGap;
    const float linesHeight = running;
    running += kSignatureGap;

    const float width = content_->getContentSize().width;
    // Removing the old container does not destroy the lines, because blocks_ holds references to
    // them.
    content_->removeAllChildren();
    auto container = engine::ui::Layout::create(engine::Size(width, running + 2 * kFontSize));
    for (const auto& line : block.lines) {
        // A line shown before may still belong to its earlier container, so it is detached before
        // it gets a new parent.
        line->removeFromParent();
        container->addChild(line);
    }
    auto signature = engine::ui::Text::create(kSignature, "", kFontSize);
    signature->setTextColor(engine::Color4B(kSignatureColor));
    signature->setAnchorPoint(engine::Vec2(1, 1));
    container->addChild(signature);
    content_->setInnerContainer(container);

    // Placed from the top of the container as the view finally sized it.
    const float top = container->getContentSize().height;
    float y = 0;
    for (const auto& line : block.lines) {
        line->setPosition(engine::Vec2(kLineLeft, top - y - kLineGap));
        y += line->getContentSize().height + kLineGap;
    }
    signature->setPosition(
        engine::Vec2(width - kSignatureRight, top - linesHeight - kSignatureGap));
    content_->jumpToTop();
}

void AnnounceLayer::close() {
    // Closing may drop the last other reference to the layer, and blocks_ is still used after it.
    engine::RefPtr<AnnounceLayer> keep(this);
    ScreenLayer::close();
    blocks_.clear();
}

}  // namespace mora
