#pragma once
// The announcement board: the operators' news as titled tabs of coloured lines. The login
// scene asks checkUpdate() and, on true, adds the board at z order 10; the settings screen
// calls createLayerMenu() to build it from the text the data store already holds.
//
// The text is markup by design: blocks "#...#", a title tag "{t=[...]}" ended by a CRLF,
// then content lines ended by CRLF, each with line tags "{r=[...]}", "{b=[...]}",
// "{p=[...]}", "{y=[...]}". Text outside blocks is ignored.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Types.h"
#include "src/ScreenLayer.h"

namespace engine::ui {
class ListView;
class RichText;
class ScrollView;
class Text;
}  // namespace engine::ui

namespace mora {

class ReadFileStringManager;

class AnnounceLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/setting/AnnounceScene";
    static constexpr const char* kTabLayout = "ui/setting/AnnounceNode";
    static constexpr float kFontSize = 20;
    static constexpr float kLineGap = 5;
    // A line colours at most this many tags; the rest of it shows as it was written.
    static constexpr int kMaxTags = 31;
    // The board shows at most this much of the text; the rest is cut before it is laid out.
    static constexpr size_t kMaxTextBytes = 32 * 1024;

    struct Run {
        std::string text;
        engine::Color3B color;
        bool operator==(const Run&) const = default;
    };
    struct Block {
        std::string title;
        std::vector<std::string> lines;
        bool operator==(const Block&) const = default;
    };

    static engine::RefPtr<AnnounceLayer> create();

    // Fetches the channel's text in the background; on the frame thread done(true) once the
    // board is built from it, done(false) with nothing built (no host, no text, a time-out).
    // done never runs once the layer is gone.
    void checkUpdate(std::function<void(bool gotText)> done);
    // Builds the board from the data store's announcement text.
    void createLayerMenu();

    // One content line as runs of text and colour.
    static std::vector<Run> parseWord(std::string_view line);
    // The blocks of an announcement text, in order.
    static std::vector<Block> parseBlocks(std::string_view text);

    size_t getBlockCount() const { return blocks_.size(); }
    // Counted from 1.
    int getSelectedTab() const { return selected_; }
    // Shows block `tag` (from 1) unless it is the selected one.
    void selectTab(int tag);
    // The kept line widgets of a block (from 1); empty outside.
    const std::vector<engine::RefPtr<engine::ui::RichText>>& getLines(int tag) const;
    void close() override;

protected:
    AnnounceLayer() = default;

private:
    void buildTabs();
    void showBlock(int tag);
    engine::RefPtr<engine::ui::RichText> makeLine(const std::string& line, float boxWidth) const;

    engine::RefPtr<ReadFileStringManager> fetcher_;
    engine::Node* board_ = nullptr;
    engine::ui::ScrollView* content_ = nullptr;
    engine::ui::ListView* tabs_ = nullptr;
    engine::ui::Text* title_ = nullptr;
    struct ShownBlock {
        std::string title;
        std::vector<engine::RefPtr<engine::ui::RichText>> lines;
    };
    std::vector<ShownBlock> blocks_;
    int selected_ = 1;
};

}  // namespace mora
