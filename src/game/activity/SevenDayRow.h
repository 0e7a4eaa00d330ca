#pragma once
// The rows of the server-opening events (ui/activity/SevenDayNode), shared by the events
// screen and the stand-alone seven-day task screen: the row's widgets stretched to the
// list's width, its award cells, and a seven-day task's whole row with its claim.
#include <string>

#include "engine/core/Ref.h"
#include "src/game/activity/ActivityAwardCell.h"
#include "src/game/activity/SevenDayTask.h"

namespace engine {
class Node;
class Sprite;
namespace ui {
class Button;
class ListView;
class Text;
}  // namespace ui
}  // namespace engine

namespace mora::SevenDayRow {

inline constexpr const char* kRowLayout = "ui/activity/SevenDayNode";
inline constexpr float kRowHeight = 140;

struct Widgets {
    engine::RefPtr<engine::Node> node;
    engine::ui::Text* condition = nullptr;
    engine::ui::Text* name = nullptr;
    engine::ui::Text* left = nullptr;
    engine::Node* leftCaption = nullptr;
    engine::Sprite* title = nullptr;
    engine::ui::Button* get = nullptr;
    engine::ui::Button* cannotGet = nullptr;
    engine::Node* hadGet = nullptr;
    engine::Node* full = nullptr;
    engine::Node* wdc = nullptr;
    engine::ui::ListView* items = nullptr;
};

// A fresh row as wide as the list, its panel letting drags through to the list.
Widgets load(float width);
// The award cells in order; an entry without a cell is left out.
void fillCells(engine::ui::ListView* list, const AwardItemList& awards,
               const ActivityAwardCell::Options& options, engine::Node* cardParent);

struct TaskOptions {
    // The stand-alone screen writes the places left as "剩余:%d" and frames every piece in
    // gold; the events screen writes the bare number after its caption, equipment in the
    // colour of its template.
    bool standAlone = false;
};
// A seven-day task's row: the condition, the places left, by state the claim button (0),
// the taken stamp (1) or the full stamp (2), and the cells. The claim asks for the whole
// list of a task of award type 1, else opens the award picker on cardParent.
engine::RefPtr<engine::Node> task(const SevenDayTask& task, float width, const TaskOptions& options,
                                  engine::Node* cardParent);

}  // namespace mora::SevenDayRow
