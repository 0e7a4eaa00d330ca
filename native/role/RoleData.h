#pragma once
// A role record: the own live record, the copy from before the last change, or another
// player's. The store updates the live record in place, so a screen may keep it and read it
// again on the next event.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class RoleData : public engine::Ref {
public:
    enum Field {
        RoleId,
        Level,
        Exp,
        ExpMax,
        Power,
        Occupation,
        Sex,
        Vip,
        VipExp,
        Gold,
        Gem,
        Hp,
        Mp,
        PAttackMin,
        PAttackMax,
        MAttackMin,
        MAttackMax,
        TAttackMin,
        TAttackMax,
        PDefenceMin,
        PDefenceMax,
        MDefenceMin,
        MDefenceMax,
        TDefenceMin,
        TDefenceMax,
        Luck,
        Accuracy,
        Dodge,
        Honor,
        Kill,
        Crit,
        CritDam,
        Vertigo,
        Manaprevent,
        Reincarnate,
        Drainlife,
        ChargeDouble,
        ChargeFirst,
        BossChallengeNum,
        BossId,
        QuickBattleBuy,
        ChallengeNumber,
        ChallengeBuy,
        ArenaRanking,
        PkNumber,
        NewLuck,
        NewAchieve,
        NewActivity,
        NewMail,
        PackageCapacity,
        SoulCapacity,
        TotalCharge,
        TotalCost,
        FieldCount
    };

    // What one wire value says about a role: every field it carries, validated.
    struct Update {
        std::vector<std::pair<Field, int>> values;
        std::optional<std::string> name;
        std::optional<std::map<std::string, std::string>> extend;
    };
    // Reads a role object; nullopt when any present field is unusable.
    static std::optional<Update> readUpdate(const Json& value);

    static engine::RefPtr<RoleData> create();
    engine::RefPtr<RoleData> clone() const;

    // Whole replacement (absent fields become 0 / empty) or a merge of the fields present.
    void replace(const Update& update);
    void merge(const Update& update);

    int getRoleId() const { return v_[RoleId]; }
    const std::string& getName() const { return name_; }
    int getLevel() const { return v_[Level]; }
    int getExp() const { return v_[Exp]; }
    int getExp_max() const { return v_[ExpMax]; }
    int getPower() const { return v_[Power]; }
    int getOccupation() const { return v_[Occupation]; }
    int getSex() const { return v_[Sex]; }
    int getVip() const { return v_[Vip]; }
    int getVipExp() const { return v_[VipExp]; }
    int getGold() const { return v_[Gold]; }
    int getGem() const { return v_[Gem]; }
    int getHp() const { return v_[Hp]; }
    int getMp() const { return v_[Mp]; }
    int getPAttack_min() const { return v_[PAttackMin]; }
    int getPAttack_max() const { return v_[PAttackMax]; }
    int getMAttack_min() const { return v_[MAttackMin]; }
    int getMAttack_max() const { return v_[MAttackMax]; }
    int getTAttack_min() const { return v_[TAttackMin]; }
    int getTAttack_max() const { return v_[TAttackMax]; }
    int getPDefence_min() const { return v_[PDefenceMin]; }
    int getPDefence_max() const { return v_[PDefenceMax]; }
    int getMDefence_min() const { return v_[MDefenceMin]; }
    int getMDefence_max() const { return v_[MDefenceMax]; }
    int getTDefence_min() const { return v_[TDefenceMin]; }
    int getTDefence_max() const { return v_[TDefenceMax]; }
    int getLuck() const { return v_[Luck]; }
    int getAccuracy() const { return v_[Accuracy]; }
    int getDodge() const { return v_[Dodge]; }
    int getHonor() const { return v_[Honor]; }
    int getKill() const { return v_[Kill]; }
    // Rates in hundredths of a percent.
    int getCrit() const { return v_[Crit]; }
    int getCritDam() const { return v_[CritDam]; }
    int getVertigo() const { return v_[Vertigo]; }
    int getManaprevent() const { return v_[Manaprevent]; }
    int getReincarnate() const { return v_[Reincarnate]; }
    int getDrainlife() const { return v_[Drainlife]; }
    bool getChargeDouble() const { return v_[ChargeDouble] != 0; }
    bool getChargeFirst() const { return v_[ChargeFirst] != 0; }
    int getBossChallengeNum() const { return v_[BossChallengeNum]; }
    int getBossId() const { return v_[BossId]; }
    int getQuickBattleBuy() const { return v_[QuickBattleBuy]; }
    int getChallengeNumber() const { return v_[ChallengeNumber]; }
    int getChallengeBuy() const { return v_[ChallengeBuy]; }
    int getArenaRanking() const { return v_[ArenaRanking]; }
    int getPkNumber() const { return v_[PkNumber]; }
    int getNewLuck() const { return v_[NewLuck]; }
    int getNewAchieve() const { return v_[NewAchieve]; }
    int getNewActivity() const { return v_[NewActivity]; }
    int getNewMail() const { return v_[NewMail]; }
    int getPackageCapacity() const { return v_[PackageCapacity]; }
    int getSoulCapacity() const { return v_[SoulCapacity]; }
    int getTotalCharge() const { return v_[TotalCharge]; }
    int getTotalCost() const { return v_[TotalCost]; }

    // String-keyed extras ("online_gift", "signed_num", "family_name", ...): the text as the
    // server sent it, "" when missing.
    std::string getRoleExtendData(const std::string& key) const;
    // The same value read as a number; a missing or malformed value reads as 0.
    int getRoleExtendNumber(const std::string& key) const;
    void setRoleExtendData(const std::string& key, const std::string& value);
    void setRoleExtendData(const std::string& key, int value);

    // Local credits and changes made before the server confirms them.
    int get(Field field) const { return v_[field]; }
    void set(Field field, int value) { v_[field] = value; }
    void add(Field field, int amount);

private:
    RoleData() = default;

    std::array<int, FieldCount> v_{};
    std::string name_;
    std::map<std::string, std::string> extend_;
};

}  // namespace mora
