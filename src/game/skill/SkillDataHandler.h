#pragma once
// The skill configuration of every class, the buff configuration, the learned skills, the
// own skill list (one entry per skill line of the player's class) and the battle order of
// up to four active skills. It sends the upgrade and order requests and turns their answers
// into events for the skill screens: "SkillList_Set", "Update_SkillData" and
// "Update_SkillList", the last two carrying the entry's tag as payload.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "native/skill/BuffItem.h"
#include "native/skill/SkillItem.h"
#include "src/DataHandler.h"
#include "src/game/skill/SkillEntry.h"

namespace mora {

class SkillDataHandler : public DataHandler {
public:
    // Built on first use; its listeners live until destroyInstance().
    static SkillDataHandler* getInstance();
    static void destroyInstance();
    static SkillDataHandler* instanceIfAny();

    // The loading scene fills a fresh handler with these, in this order around getAllSkill.
    void setAllSkillInfo();
    void setAllBuffInfo();
    void setSettingSkillData();

    SkillItem* getSkillItemBySkillId(int skillId) const;
    std::optional<std::string> getSkillNameBySkillId(int skillId) const;
    BuffItem* getBuffItemById(int buffId) const;

    void setMySkillList();
    // Empty (after logging why) when there is nothing to list; callers test it.
    const std::vector<SkillEntry>& getMySkillList() const;
    // tag: 1-based place in the own skill list.
    const SkillEntry* getMySkillItemByTag(int tag) const;
    std::optional<std::string> getNextSkillItemDescptionByCurrentSkillItem(
        const SkillItem* curSkillItem) const;

    const std::vector<engine::RefPtr<SkillItem>>& getSkillOrderList() const {
        return skillOrderList_;
    }
    const std::vector<int>& getSkillOrderIdList() const { return skillOrderIdList_; }
    void setSkillOrderList();
    // Rows in slot order; slots past the given rows (at most four count) are sent empty.
    void requestSetSkillOrderList(const std::vector<engine::RefPtr<SkillItem>>& skillOrderList);

    int getSkillUpgradeDrugCount() const;
    int getSkillAdvancedDrugCount() const;
    // upgradeType: UpgradeType::eUpgrade or eAutoUpgrade. Nothing is sent without an entry
    // at the tag.
    void requestUpgradeSkill(int tag, int upgradeType);

private:
    SkillDataHandler();
    void onAllCanUseSkill();
    void onSkillUse();
    void onSkillUp();

    std::vector<engine::RefPtr<SkillItem>> allSkillItem_;
    std::map<int, SkillItem*> allSkillIndexBySkillId_;
    std::vector<std::pair<int, int>> learnedSkillIdList_;  // skill id, proficiency
    std::vector<SkillEntry> mySkillList_;
    std::vector<int> skillOrderIdList_;
    std::vector<engine::RefPtr<SkillItem>> skillOrderList_;
    std::vector<int> requsetOrderIdList_;
    std::optional<int> requsetUpgradeTag_;
    std::optional<int> requsetUpgradeType_;
    std::map<int, engine::RefPtr<BuffItem>> allBuffItem_;
};

// The registry's slot; it reads empty once the handler is destroyed.
inline engine::WeakPtr<SkillDataHandler> skillHandler;

}  // namespace mora
