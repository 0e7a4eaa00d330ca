#pragma once
// The award picker: the player picks one of up to three pieces of equipment of a seven-day
// task or a server-opening award and claims it with that choice. It only sends the claim;
// the screen that opened it hears the answer.
#include <array>
#include <optional>

#include "src/ScreenLayer.h"
#include "src/game/activity/AwardItem.h"

namespace engine::ui {
class Button;
}

namespace mora {

class SelectAwardLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/activity/SelectAwardLayer";
    static constexpr int kAwardButtons = 3;

    static engine::RefPtr<SelectAwardLayer> create();
    // Fills the buttons with the entries in order, each shown as the equipment template of
    // its item id; entries past the third are not shown.
    void createLayerMenu(int id, const AwardItemList& awardList);
    // false: the claim goes to the server-opening event award, not to the seven-day task.
    void setIsSevenBool(bool isSeven) { isSeven_ = isSeven; }

protected:
    SelectAwardLayer() = default;

private:
    void choose(int position);
    void confirm();

    bool isSeven_ = true;
    int id_ = 0;
    AwardItemList awardList_;
    std::optional<int> requestId_;
    int selectTag_ = 0;
    std::array<engine::ui::Button*, kAwardButtons> awardBtnList_{};
};

}  // namespace mora
