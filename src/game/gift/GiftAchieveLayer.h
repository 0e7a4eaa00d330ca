#pragma once
// The achievement screen: one row per achievement type with its title, its award strip and
// a claim button (state 1) or a captioned disabled one ("未达成", "已领取"). The rows come
// with "Update_AchieveList"; a claim is answered by the gift handler's crediting, whose
// "Get_Award" makes the screen ask for the states again. Claims are throttled: one is sent
// while the flag is set, and the flag comes back when the rows are rebuilt or, at a later
// tap, once more than three whole seconds of the device clock have passed. The tab button
// hands over to the discount shop.
#include <cstdint>

#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"
#include "src/game/gift/AchieveEntry.h"

namespace engine::ui {
class ListView;
}

namespace mora {

class GiftAchieveLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/gift/AchieveScene";
    static constexpr const char* kRowLayout = "ui/gift/AchieveNode";
    static constexpr int64_t kClaimSeconds = 3;
    enum achieveState { Unreach = 0, CanGet = 1, HadGet = 2 };

    static engine::RefPtr<GiftAchieveLayer> create();

    bool getBtnState() const { return getBtnState_; }
    void clear() { close(); }

private:
    GiftAchieveLayer() = default;
    void createLayerMenu();
    void updateList();
    void addRow(const AchieveEntry& entry);
    void claim(int id);
    void refuse(int state);
    void toPurchase();

    engine::ui::ListView* list_ = nullptr;
    bool getBtnState_ = true;
    int64_t getBtnStateTime_ = 0;
};

}  // namespace mora
