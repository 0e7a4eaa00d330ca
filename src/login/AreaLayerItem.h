#pragma once
// One row of the server list: two server buttons, each showing the server at a list
// position (index + 1). Rows are recycled by the table and refilled from the store.
#include <functional>
#include <string>

#include "engine/ui/TableViewCell.h"

namespace engine::ui {
class Button;
}

namespace mora {

class GameServerData;

class AreaLayerItem : public engine::ui::TableViewCell {
public:
    static constexpr const char* kServerLayout = "ui/login/ServerNode";
    static constexpr const char* kButtonFrame = "login_server_normal.png";
    static constexpr float kRowHeight = 100;
    // A press no longer counts once the row has moved this far up or down.
    static constexpr float kPressSlack = 5;

    static engine::RefPtr<AreaLayerItem> create();

    // Builds the two buttons (fn gets the chosen server id) and fills them.
    void createItem(int leftId, int rightId, float innerWidth, std::function<void(int)> fn);
    // The servers at two list positions; a rightId of 0 leaves the right cell empty.
    void setupData(int leftId, int rightId);

    // 0 left, 1 right.
    engine::ui::Button* getButton(int side) const { return side == 0 ? left_ : right_; }

    // The status mark of a server; statuses the table does not name show as maintenance.
    static std::string statusFrameName(int status);

protected:
    AreaLayerItem() = default;

private:
    engine::ui::Button* makeButton(float x);
    void fill(engine::ui::Button* button, int position);

    engine::ui::Button* left_ = nullptr;
    engine::ui::Button* right_ = nullptr;
    std::function<void(int)> fn_;
    float pressRowY_ = 0;
};

}  // namespace mora
