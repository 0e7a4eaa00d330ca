#pragma once
// The record of the last fight: fighters by position code, rounds of attacks of actions, and
// the result with its gains. Every index is checked; a getter asked outside the record gives
// 0, "" or nullptr.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "native/equip/EquipItem.h"
#include "native/store/JsonRead.h"
#include "native/tools/ToolsItem.h"

namespace mora {

class ConfigTables;

class BattleRecord : public engine::Ref {
public:
    struct Fighter {
        int team = 0;  // 0 own side, 1 enemy
        int pos = 0;   // (member + 1) * 10 + team
        std::string name;
        int level = 0;
        int hp = 0;
        int mp = 0;
        int type = 0;  // 0 player character, 1 monster
        int occupation = 0;
        int sex = 0;
        int tag = 0;  // monster id
    };
    struct Action {
        int atkTeam = 0;
        int destTeam = 0;
        int atker = 0;
        int dest = 0;
        int type = 0;
        int skill = 0;
        int passive = 0;
        int value = 0;
    };
    using Attack = std::vector<Action>;
    using Round = std::vector<Attack>;

    // nullptr when the value is not a usable record. Drops take their names from the tables
    // when given (validation off the main thread passes none).
    static engine::RefPtr<BattleRecord> fromJson(const Json& value, ConfigTables* config);

    int getBattleRoleNumber() const { return static_cast<int>(fighters_.size()); }
    int getBattleRoleTeam(int i) const { return fighter(i).team; }
    int getBattleRolePos(int i) const { return fighter(i).pos; }
    const std::string& getBattleRoleName(int i) const { return fighter(i).name; }
    int getBattleRoleLevel(int i) const { return fighter(i).level; }
    int getBattleRoleHp(int i) const { return fighter(i).hp; }
    int getBattleRoleMp(int i) const { return fighter(i).mp; }
    int getBattleRoleType(int i) const { return fighter(i).type; }
    int getBattleRoleOccupation(int i) const { return fighter(i).occupation; }
    int getBattleRoleSex(int i) const { return fighter(i).sex; }
    int getBattleRoleTag(int i) const { return fighter(i).tag; }

    int getBattleRoundNumber() const { return static_cast<int>(rounds_.size()); }
    int getBattleAttackNumber(int round) const;
    int getBattleActionNumber(int round, int attack) const;
    // nullptr outside the record.
    const Action* getAction(int round, int attack, int action) const;

    int getBattleResultWinTeam() const { return winTeam_; }
    int getBattleResultIsUpLevel() const { return isUpLevel_; }
    int getBattleResultExp() const { return exp_; }
    int getBattleResultGold() const { return gold_; }
    int getBattleResultEquipListCount() const { return static_cast<int>(equips_.size()); }
    int getBattleResultSoldEquipListCount() const { return static_cast<int>(sold_.size()); }
    int getBattleResultItemListCount() const { return static_cast<int>(tools_.size()); }
    EquipItem* getFallEquipItem(int i) const { return at(equips_, i); }
    EquipItem* getSoldEquipItem(int i) const { return at(sold_, i); }
    ToolsItem* getFallToolsItem(int i) const { return at(tools_, i); }

private:
    const Fighter& fighter(int i) const;
    template <class T>
    static T* at(const std::vector<engine::RefPtr<T>>& list, int i) {
        return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get()
                                                           : nullptr;
    }

    std::vector<Fighter> fighters_;
    std::vector<Round> rounds_;
    int winTeam_ = -1;
    int isUpLevel_ = 0;
    int exp_ = 0;
    int gold_ = 0;
    std::vector<engine::RefPtr<EquipItem>> equips_;
    std::vector<engine::RefPtr<EquipItem>> sold_;
    std::vector<engine::RefPtr<ToolsItem>> tools_;
};

}  // namespace mora
