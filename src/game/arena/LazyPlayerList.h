#pragma once
// A long list of players in a vertical scroll view, built a few rows at a time: the PK list,
// the arena ranking screen and the ranking boards. Rows are 106 high in a list 304 wide, each
// a button with the frame "arena_player_box.png" tagged with its index, centred, its lower
// edge at inner height − (i + 1) × 106. A fill builds the first 10 rows, each later one the
// next 2, while the rows built so far end less than one row below the visible area; a fill
// runs once at the lay-out and then at every scroll event. It stops at the count (capped for
// the ranking lists) and at the first entry that is missing.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Button;
class ScrollView;
}  // namespace engine::ui

namespace mora {

class LazyPlayerList {
public:
    static constexpr float kRowHeight = 106;
    static constexpr float kWidth = 304;
    static constexpr int kFirstFill = 10;
    static constexpr int kLaterFill = 2;
    static constexpr const char* kRowFrame = "arena_player_box.png";

    // The content of row i, placed on the row's button and tagged i; null when entry i is
    // missing.
    using Content = std::function<engine::RefPtr<engine::Node>(int i)>;
    using Tap = std::function<void(int tag)>;

    struct Options {
        std::optional<int> cap;  // at most this many rows
        float minHeight = 0;     // the inner area is never lower than this
    };

    // Empties the scroll view, sizes its inner area for count rows (capped), at its top, and
    // runs the first fill.
    void show(engine::ui::ScrollView* scroll, int count, Content content, Tap tap, Options options);
    void fill();
    int rowCount() const { return built_; }
    // One row button: the frame for both looks, tagged i, holding content tagged i, the tap
    // telling its tag. The arena's unscrolled opponent list is made of the same rows.
    static engine::RefPtr<engine::ui::Button> makeRow(int i, engine::Node* content, Tap tap);
    // "Player_Row_<i>".
    static std::string rowName(int i);
    // The container the rows stand in (for setSelectBox).
    engine::Node* container() const;

private:
    bool nearBottom() const;

    engine::ui::ScrollView* scroll_ = nullptr;
    Content content_;
    Tap tap_;
    int count_ = 0;
    int built_ = 0;
    bool stopped_ = false;
};

}  // namespace mora
