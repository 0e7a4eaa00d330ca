#pragma once
// The arena challenge screen ("竞技战场"): the own rank with its reward and the challenges
// left, the opponents the service offers with the reward for beating each, and the chosen
// opponent. A challenge hands the target to the hub, which queues it in the battle layer,
// and the screen closes. The hub must be the screen's parent.
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "shared/arena/ArenaBands.h"
#include "src/ScreenLayer.h"

namespace engine::ui {
class Text;
}

namespace mora {

class ArenaLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/arena/ArenaScene";
    static constexpr const char* kNodeLayout = "ui/arena/ArenaNode";
    static constexpr const char* kBuyTitle = "buy_count_title.png";
    static constexpr int kChallengePrice = 20;
    static constexpr float kRowPitch = 106;

    struct ArenaReward {
        int gems = 0;
        int tiangong = 0;  // 天工神石
        int yinhun = 0;    // 引魂丹
        bool operator==(const ArenaReward&) const = default;
    };

    // Built at once (createLayerMenu); the opener adds it to the hub.
    static engine::RefPtr<ArenaLayer> create();
    void createLayerMenu();
    // Ends the screen's "Arena_List" registration and removes it.
    void remove() { close(); }
    // The remembered target to the hub, then the screen goes; nothing without a target.
    void battle();

    // The bands of res/config/arena_rewards.json, as the service reads them.
    static int getChallengeReward(int ranking);
    static ArenaReward getArenaReward(int ranking);

    void showSelfSprite();
    void showArenaList();
    void showEnemySprite(int tag);

    engine::Node* mainNode = nullptr;
    std::optional<int> selectTag;
    int ranking = 0;
    std::string rankerName;
    int rankerLevel = 0;
    engine::ui::Text* timesLabel = nullptr;

protected:
    ArenaLayer() = default;

private:
    static const mshared::ArenaBands& bands();
    void onRow(int tag);
    void onChallenge();
    void openBuyBox();

    engine::Node* panel_ = nullptr;
    std::optional<int> targetRoleId_;
};

}  // namespace mora
