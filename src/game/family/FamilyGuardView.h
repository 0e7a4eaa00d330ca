#pragma once
// The family guard as the temple draws it into its content panel: the five bosses of the
// family's level in the order they are fought, the current one's HP share, the challenges
// left with their purchase, the help page and the chest. The temple keeps one for as long
// as it is open: the counters are copied from the store at each drawing and raised by each
// purchase, and a claim made during the visit is remembered.
#include <array>
#include <string>

#include "engine/core/Node.h"
#include "src/ListenerList.h"

namespace mora {

class FamilyItem;

class FamilyGuardView {
public:
    static constexpr const char* kLayout = "ui/familyGuard/familyGuard_main";
    static constexpr int kBosses = 5;
    // The boss rows the tab reads: indexes 0 to 35.
    static constexpr int kBossRows = 36;
    // Each purchase of the day costs this much more than the one before.
    static constexpr int kPriceStep = 20;

    // host: the temple, where the pop-ups open and whose parent hands the fight on.
    explicit FamilyGuardView(engine::Node& host) : host_(host) {}

    // Draws the tab into the panel; the tab's listeners go into listeners.
    void draw(engine::Node* panel, ListenerList& listeners);

    int challengesLeft() const { return cishu_; }
    int challengesBought() const { return remainTimes_; }
    // The HP text of the current boss: "100%" when untouched or when its full HP is unusable,
    // else the share left, raised to a whole per cent.
    static std::string hpShare(int left, int full);

private:
    struct Boss {
        std::string name;
        std::string level;
        int fullHp = 0;
    };

    void fillBosses(engine::Node* main, int familyLevel, const FamilyItem* family);
    void setLooks(engine::Node* main);
    void onBossTap(int position);
    void openPurchase();
    void onBought();
    void onClaimed();
    void tapChest(const std::string& chest);
    engine::Node* shown() const;

    engine::Node& host_;
    int cishu_ = 0;
    int remainTimes_ = 0;
    int myGift_ = 0;
    // A claim answered during this visit.
    bool status_ = false;
    engine::WeakPtr<engine::Node> tipsLayer_;
    engine::WeakPtr<engine::Node> view_;

    std::array<Boss, kBosses> bosses_;
    int current_ = 1;
    int boxStatus_ = 0;
    int contribution_ = 0;
};

}  // namespace mora
