/*
 * Builds the rows that the seven-day lists show. load() reads the layout and collects its widgets,
 * fillCells() adds the award cells, and task() uses both to make a finished row whose button
 * claims the award. The row keeps no link to the task it was made from, so a changed state shows
 * only when the caller builds the row anew.
 */
#include "src/game/activity/SevenDayRow.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "src/Formatted.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/activity/SelectAwardLayer.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora::SevenDayRow {

namespace ui = engine::ui;

Widgets load(float width) {
    // The plain pointers lead into the tree held by row.node, so they are good only while that
    // node is alive.
    Widgets row;
    row.node = ui::LayoutReader::load(kRowLayout, engine::Size(width, kRowHeight));
    auto* panel = ui::seek<ui::Widget>(row.node.get(), "Main_Panel");
    panel->setContentSize(engine::Size(width, kRowHeight));
    panel->setSwallowTouches(false);
    row.condition = ui::seek<ui::Text>(panel, "Condition_Label");
    row.name = ui::seek<ui::Text>(panel, "Name_Label");
    row.left = ui::seek<ui::Text>(panel, "Left_Label");
    row.leftCaption = ui::seek<engine::Node>(panel, "Left_Caption");
    row.title = ui::seek<engine::Sprite>(panel, "Title_Sprite");
    row.get = ui::seek<ui::Button>(panel, "Get_Button");
    row.cannotGet = ui::seek<ui::Button>(panel, "CannotGet_Button");
    row.hadGet = ui::seek<engine::Node>(panel, "HadGet_Sprite");
    row.full = ui::seek<engine::Node>(panel, "Full_Sprite");
    row.wdc = ui::seek<engine::Node>(panel, "Wdc_Sprite");
    row.items = ui::seek<ui::ListView>(row.node.get(), "Item_ListView");
    return row;
}

void fillCells(ui::ListView* list, const AwardItemList& awards,
               const ActivityAwardCell::Options& options, engine::Node* cardParent) {
    for (const AwardItem& item : awards) {
        if (auto cell = ActivityAwardCell::make(item, options, cardParent))
            list->pushBackCustomItem(cell.get());
    }
}

engine::RefPtr<engine::Node> task(const SevenDayTask& task, float width, const TaskOptions& options,
                                  engine::Node* cardParent) {
    Widgets row = load(width);
    row.condition->setString(task.condition);
    // Places left never show below zero: 100 places with 3 taken give 97, and a taken count above
    // the total gives 0.
    const int left = std::max(0, task.place - task.curPlace);
    row.left->setString(options.standAlone ? formatted("剩余:%d", left) : formatted("%d", left));
    row.left->setVisible(true);
    // The stand-alone text carries its own caption, so the layout's caption would say the same
    // twice.
    row.leftCaption->setVisible(!options.standAlone);
    // A state the list does not know (the service's 3: not reached) shows no button or stamp.
    row.get->setVisible(task.state == 0);
    row.hadGet->setVisible(task.state == 1);
    row.full->setVisible(task.state == 2);
    // The layout is shared with the other event rows; the widgets a task has no use for are hidden
    // here, whatever their state in the layout.
    row.name->setVisible(false);
    row.wdc->setVisible(false);
    row.title->setVisible(false);
    row.cannotGet->setVisible(false);
    // The cell option is the reverse of standAlone: the events screen passes true, the stand-alone
    // screen false.
    fillCells(row.items, task.awardList, ActivityAwardCell::Options{!options.standAlone},
              cardParent);
    // The button's callback can outlive the screen that would hold the picker, so it keeps only a
    // weak reference and does not prolong that screen's life.
    engine::WeakPtr<engine::Node> parent(cardParent);
    // Id, type and awards are copied into the callback, because the handler replaces its task list
    // with each answer while this row may still be on screen.
    row.get->addClickEventListener(
        [parent, id = task.id, type = task.type, awards = task.awardList](ui::Widget*) {
            // Type 1 leaves nothing to choose, so the claim goes out at once with item id 0 and
            // needs no parent node.
            if (type == 1) {
                if (ActivityDataHandler* activities = activityHandler.get())
                    activities->requestStartActivityAward(id, 0);
                return;
            }
            engine::Node* target = parent.get();
            if (!target) return;
            // The picker starts out set for seven-day tasks, so its claim goes to
            // requestStartActivityAward() without a call to setIsSevenBool().
            auto picker = SelectAwardLayer::create();
            picker->createLayerMenu(id, awards);
            target->addChild(picker.get());
        });
    return row.node;
}

}  // namespace mora::SevenDayRow
