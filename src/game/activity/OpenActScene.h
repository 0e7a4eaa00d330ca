#pragma once
// The server-opening events: six tabs (the seven-day tasks, recharge days, total recharge,
// total spending, the level and the arena rankings), each with the time left of its window
// counted down once a second, its rows and their claims. The service keeps every count,
// state, holder and claim; after a claim the screen asks for its tab's data again.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "src/ListenerList.h"
#include "src/ScreenLayer.h"
#include "src/game/activity/OpenActAward.h"
#include "src/game/activity/SevenDayTask.h"

namespace engine::ui {
class ListView;
class Text;
}  // namespace engine::ui

namespace mora {

class OpenActScene : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/activity/OpenActScene";
    static constexpr const char* kTabLayout = "ui/activity/OpenBtnNode";
    static constexpr long long kDaySeconds = 24LL * 3600;
    static constexpr int kEventDays = 6;
    static constexpr int kRankDays = 2;
    static constexpr int kRankPlaces = 5;

    static engine::RefPtr<OpenActScene> create();

    // The seconds left of a window of that many days from the server's opening, never
    // below 0 (0 also before the opening).
    static long long timeLeft(int days, long long serverNow, long long openTime);
    // "任务剩余时间：%d天" with whole days left, else the clock form of the rest; the
    // seven-day screen writes "倒计时：" in front instead.
    static std::string leftTimeText(long long seconds, const std::string& lead = "任务剩余时间：");

    void clear() { close(); }
    void close() override;

    int selectedTab() const { return selectTag_; }
    bool isOverTime() const { return isOverTime_; }

protected:
    OpenActScene() = default;

private:
    // A fallback holder of a ranking place, from the last "Ranking_List".
    struct Holder {
        std::optional<int> roleId;
        std::string name;
    };

    void createLayerMenu();
    void buildTabs();
    void selectTab(int tab);
    void showSubView();
    void updateLeftTime();
    void tick();
    void showOver();
    void listenToTab();

    void onSevenDayList();
    void onOpenActData();
    void onRankingList();

    void fillCells(engine::ui::ListView* list, const AwardItemList& awards);
    void eventRow(const OpenActAward& award, int place, const std::optional<Holder>& holder,
                  bool met, bool claimed);
    std::optional<Holder> holderOf(int place) const;
    bool conditionMet(const OpenActAward& award) const;
    void claimEvent(const OpenActAward& award);
    // The picker of an opening award (the seven-day rows open theirs themselves).
    void openPicker(int id, const AwardItemList& awards);

    int selectTag_ = 1;
    engine::TimerHandle tickSchedule_ = 0;
    bool isOverTime_ = false;
    long long left_ = 0;
    std::vector<Holder> rankList_;
    std::map<int, engine::Node*> tabNodes_;
    ListenerList tabListeners_;

    engine::ui::ListView* rows_ = nullptr;
    engine::ui::Text* timeLabel_ = nullptr;
    engine::ui::Text* timeLabelOther_ = nullptr;
    engine::ui::Text* progressLabel_ = nullptr;
    engine::ui::Text* descLabel_ = nullptr;
};

}  // namespace mora
