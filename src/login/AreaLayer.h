#pragma once
// The server list: every game server in groups of 50, two a row, the highest position of
// the shown group at the top, and the server entered last on a mark of its own. A choice
// goes back to the login scene, which stays in charge of what is chosen.
#include <vector>

#include "engine/ui/TableView.h"
#include "src/ScreenLayer.h"

namespace engine::ui {
class Button;
}

namespace mora {

class AreaLayer : public ScreenLayer<>, public engine::ui::TableViewDataSource {
public:
    static constexpr const char* kLayout = "ui/login/ServerLayer";
    static constexpr const char* kGroupLayout = "ui/login/ListNode";
    static constexpr const char* kMarkLayout = "ui/login/MarkNode";
    static constexpr const char* kGroupFrame = "loading_server_list_btn.png";
    static constexpr const char* kMarkFrame = "login_server_mark.png";
    static constexpr int AREAMAX = 50;
    static constexpr float innerWidth = 535;
    static constexpr float kTableHeight = 360;
    static constexpr float kShownGroupScale = 1.1f;

    // Built from the server count of this moment.
    static engine::RefPtr<AreaLayer> create();
    ~AreaLayer() override;

    // Hands the choice to the login scene, then closes.
    void setArea(int serverId);
    // Shows group `group` (from 1) unless it is shown already.
    void showGroup(int group);

    int getAreaId() const { return areaId_; }
    int getAreaIdMax() const { return areaIdMax_; }
    engine::ui::TableView* getTable() const { return table_.get(); }
    const std::vector<engine::ui::Button*>& getGroupButtons() const { return groups_; }

    // The list positions (index + 1) of a row: the right one is 0 when the cell stays empty.
    struct Row {
        int left = 0;
        int right = 0;
        bool operator==(const Row&) const = default;
    };
    static int groupCount(int servers);
    static int rowCount(int servers, int group);
    static Row rowPositions(int servers, int group, int row);

    size_t numberOfCells(engine::ui::TableView* table) override;
    engine::Size cellSizeForIndex(engine::ui::TableView* table, size_t idx) override;
    engine::RefPtr<engine::ui::TableViewCell> cellAtIndex(engine::ui::TableView* table,
                                                          size_t idx) override;

protected:
    AreaLayer() = default;

private:
    void build();
    void buildGroups(engine::Node* list);
    void buildMark(engine::Node* markNode);
    void markShownGroup();

    int serverCount_ = 0;
    int areaId_ = 1;
    int areaIdMax_ = 0;
    engine::RefPtr<engine::ui::TableView> table_;
    std::vector<engine::ui::Button*> groups_;
};

}  // namespace mora
