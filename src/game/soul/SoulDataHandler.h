#pragma once
// The souls' data handler (mora::soulHandler): the soul configuration as entries, built
// when the handler is made, a SoulEntry from any soul record, and the soul requests. It
// hears no events.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "native/soul/SoulItem.h"
#include "src/DataHandler.h"
#include "src/game/soul/SoulEntry.h"

namespace mora {

class SoulDataHandler : public DataHandler {
public:
    // Names and percent flags of the property kinds 1 to 8, indexed by kind - 1.
    static constexpr std::array<std::string_view, 8> randPropertyName{
        "准确", "闪避", "暴击伤害", "吸血", "眩晕", "重生", "护体", "经验加成"};
    static constexpr std::array<bool, 8> randIsPercent{false, false, true, true,
                                                       true,  true,  true, true};
    static constexpr std::array<std::string_view, 8> basicPropertyName{
        "生命", "法力", "物攻", "魔攻", "道攻", "物防", "魔防", "道防"};
    static constexpr std::array<bool, 8> basicIsPercent{true, true, true, true,
                                                        true, true, true, true};

    static SoulDataHandler* getInstance();
    static void destroyInstance();

    // A new entry with 8 rows in each property list, in the record's position order.
    static SoulEntry setSoulItem(const SoulItem& record);
    // The first configuration entry of that soul id.
    std::optional<SoulEntry> getSoulInXmlForId(int soulId) const;
    const std::vector<SoulEntry>& getSoulShowList() const { return showSoulList_; }

    void requestSoulWear(int serverId, int region);
    void requestSoulUnWear(int serverId);
    void requestSoulCompound(int itemId);
    void requestExpandSoulPackage();
    void requestSoulAllResolve(int grade);
    void requestSoulUpgrade(int serverId);
    void requestSoulLevelUp(int serverId, bool state);
    void requestSoulRebuild(int serverId);
    void requestSoulResolve(int serverId);
    void requestBuySoul(int buyType);

private:
    SoulDataHandler();

    std::vector<SoulEntry> soulXmlList_;
    std::vector<SoulEntry> showSoulList_;
};

}  // namespace mora
