#pragma once
// The rank-up screen of a bag piece: the materials its rank-up row lists (three at most),
// each with the count needed and the count held, or the notice that the top rank is
// reached. Its confirm sends the rank-up when one listed material is held in its count (the
// service wants them all and answers for itself) and closes the screen whatever happened.
// Opened by the equipment card's rank-up button on the card's parent; registers nothing.
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "src/AwardString.h"
#include "src/ScreenLayer.h"

namespace mora {

class EquipItem;
class EquipUpgradeItem;

class EquipUpgradeLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/EquipUpgradeLayer";
    static constexpr int kMaterialRows = 3;

    static engine::RefPtr<EquipUpgradeLayer> create();

    // Built for the bag piece of that server id; without one the screen logs, leaves its
    // parent and stays an empty layer.
    void createLayerMenu(int serverId);
    // The first rank-up row of the template; null when the table has none.
    static EquipUpgradeItem* getEquipUpgrade(int templateId);
    // The material entries of a list in its order, as many as the screen has rows; entries
    // past those, and entries that want no piece, are logged and left out.
    static std::vector<AwardEntry> getEquipUpgradeList(std::string_view counts);

protected:
    EquipUpgradeLayer() = default;

private:
    void showMaterial(int row, const AwardEntry& material);
    void onSure();

    engine::RefPtr<EquipItem> record_;
    bool topRank_ = false;
    bool enough_ = false;  // some listed material is held in its count
};

}  // namespace mora
