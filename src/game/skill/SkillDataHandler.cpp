/*
 * Holds the player's skill state between the server's answers and the skill screens. Configuration
 * rows are copied in from GlobalData first; the "Skill_GetAllCanUseSkill" answer then supplies the
 * learned ids, from which the own list and, through it, the battle order are rebuilt. The answer
 * callbacks take no payload, so learned and upgraded skills are read from GlobalData. Each request
 * notes what was asked for (tag and upgrade kind, or order ids), and the later answer is applied
 * to that note. A tag is a list index plus one, so reordering the list would change what a noted
 * tag points at.
 */
#include "src/game/skill/SkillDataHandler.h"

#include "engine/core/Log.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/game/skill/SkillConfig.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

// The reference sits in a function-local static, built on the first call, so it does not depend on
// the initialization order of other globals.
engine::RefPtr<SkillDataHandler>& instance() {
    static engine::RefPtr<SkillDataHandler> handler;
    return handler;
}

}  // namespace

SkillDataHandler* SkillDataHandler::getInstance() {
    auto& s = instance();
    if (!s) s = new SkillDataHandler();
    return s.get();
}

// The listeners capture this as a plain pointer, so they are removed while the handler surely
// still exists. The registry slot is emptied only if it points at this very handler. A later
// getInstance() builds a new, unfilled one.
void SkillDataHandler::destroyInstance() {
    auto& s = instance();
    if (!s) return;
    s->removeListeners();
    if (skillHandler.get() == s.get()) skillHandler.reset();
    s.reset();
}

SkillDataHandler* SkillDataHandler::instanceIfAny() {
    return instance().get();
}

SkillDataHandler::SkillDataHandler() {
    listen("Skill_GetAllCanUseSkill", [this] { onAllCanUseSkill(); });
    listen("Skill_Use", [this] { onSkillUse(); });
    listen("Skill_Up", [this] { onSkillUp(); });
}

// The index holds plain pointers; the references in allSkillItem_ keep those rows alive, so both
// must be refilled together. With a duplicate id the vector keeps both rows, while emplace leaves
// the first one in the index.
void SkillDataHandler::setAllSkillInfo() {
    allSkillItem_.clear();
    allSkillIndexBySkillId_.clear();
    GlobalData* store = GlobalData::getInstance();
    const int count = store->getSkillItemCount();
    for (int i = 0; i < count; ++i) {
        SkillItem* row = store->getSkillItem(i);
        if (!row) continue;
        allSkillItem_.emplace_back(row);
        allSkillIndexBySkillId_.emplace(row->getSkillId(), row);
    }
}

void SkillDataHandler::setAllBuffInfo() {
    allBuffItem_.clear();
    GlobalData* store = GlobalData::getInstance();
    const int count = store->getBuffItemCount();
    for (int i = 0; i < count; ++i) {
        if (BuffItem* buff = store->getBuffItem(i)) allBuffItem_[buff->getBuffId()] = buff;
    }
}

// Ids are appended without clearing, so this belongs to a fresh handler. They become rows only
// when setSkillOrderList() runs after the own list is known.
void SkillDataHandler::setSettingSkillData() {
    GlobalData* store = GlobalData::getInstance();
    const int count = store->getSettingSkillListCount();
    for (int i = 0; i < count; ++i) skillOrderIdList_.push_back(store->getSettingSkill(i));
}

SkillItem* SkillDataHandler::getSkillItemBySkillId(int skillId) const {
    auto it = allSkillIndexBySkillId_.find(skillId);
    return it == allSkillIndexBySkillId_.end() ? nullptr : it->second;
}

std::optional<std::string> SkillDataHandler::getSkillNameBySkillId(int skillId) const {
    const SkillItem* row = getSkillItemBySkillId(skillId);
    if (!row) return std::nullopt;
    return row->getName();
}

BuffItem* SkillDataHandler::getBuffItemById(int buffId) const {
    auto it = allBuffItem_.find(buffId);
    return it == allBuffItem_.end() ? nullptr : it->second.get();
}

// Makes one pass over the configuration, so entries, and with them the tags, follow configuration
// order. With 105 learned in a line of ids 101 to 121, row 105 is added as learned and the other
// twenty are skipped; with nothing learned in that line, only its level-1 row is added.
void SkillDataHandler::setMySkillList() {
    mySkillList_.clear();
    const int occupation = GlobalData::getInstance()->getRoleData()->getOccupation();
    for (const auto& row : allSkillItem_) {
        if (row->getRoleOccupation() != occupation) continue;
        bool lineLearned = false;
        // The whole line is tested, not just the row's own id: otherwise the level-1 row would be
        // listed as not learned beside the learned higher level.
        for (const auto& [id, exp] : learnedSkillIdList_) {
            if (!isSameSkillLine(id, row->getSkillId())) continue;
            lineLearned = true;
            if (id == row->getSkillId()) mySkillList_.push_back({row, true, exp});
        }
        if (!lineLearned && row->getLevel() == 1) mySkillList_.push_back({row, false, 0});
    }
    // The order list takes its rows from mySkillList_, so it is rebuilt after the list and before
    // listeners are told.
    setSkillOrderList();
    dispatchEvent("SkillList_Set");
}

const std::vector<SkillEntry>& SkillDataHandler::getMySkillList() const {
    if (mySkillList_.empty()) engine::log("mySkillList set Error");
    return mySkillList_;
}

const SkillEntry* SkillDataHandler::getMySkillItemByTag(int tag) const {
    if (tag < 1 || tag > static_cast<int>(mySkillList_.size())) return nullptr;
    return &mySkillList_[static_cast<size_t>(tag - 1)];
}

std::optional<std::string> SkillDataHandler::getNextSkillItemDescptionByCurrentSkillItem(
    const SkillItem* curSkillItem) const {
    if (!curSkillItem) return std::nullopt;
    const SkillItem* next = getSkillItemBySkillId(curSkillItem->getSkillId() + 1);
    if (!next) return std::nullopt;
    return next->getDescription();
}

// Turns the ids into rows of the own list, keeping id order. An id that matches no entry is
// dropped and later ones move up: ids {105, 0, 131, 0} with entries for 105 and 131 alone give two
// rows.
void SkillDataHandler::setSkillOrderList() {
    skillOrderList_.clear();
    for (int id : skillOrderIdList_) {
        for (const auto& entry : mySkillList_) {
            if (entry.skillItem->getSkillId() == id) {
                skillOrderList_.push_back(entry.skillItem);
                break;
            }
        }
    }
}

void SkillDataHandler::requestSetSkillOrderList(
    const std::vector<engine::RefPtr<SkillItem>>& skillOrderList) {
    // The request takes exactly four ids, so unused places and null rows stay 0 and rows past the
    // fourth are ignored. Two rows 105 and 131 go out as 105, 131, 0, 0.
    std::vector<int> ids(4, 0);
    for (size_t slot = 0; slot < ids.size() && slot < skillOrderList.size(); ++slot) {
        if (skillOrderList[slot]) ids[slot] = skillOrderList[slot]->getSkillId();
    }
    // Only noted here; onSkillUse() makes it the current order once the answer arrives.
    requsetOrderIdList_ = ids;
    TranscodingSend::getInstance()->setSkillUse(ids[0], ids[1], ids[2], ids[3]);
}

int SkillDataHandler::getSkillUpgradeDrugCount() const {
    return GlobalData::getInstance()->getToolsItemCountForId(SKILL_UPGRADE_DRUG_ID);
}

int SkillDataHandler::getSkillAdvancedDrugCount() const {
    return GlobalData::getInstance()->getToolsItemCountForId(SKILL_ADVANCED_DRUG_ID);
}

// The tag is noted with the request because onSkillUp() uses it to find the entry to replace, and
// the kind because it selects the tip.
void SkillDataHandler::requestUpgradeSkill(int tag, int upgradeType) {
    const SkillEntry* entry = getMySkillItemByTag(tag);
    if (!entry) return;
    const int drugs =
        upgradeType == UpgradeType::eAutoUpgrade ? UseDurgNumber::eAuto : UseDurgNumber::eOnce;
    TranscodingSend::getInstance()->upSkillLevel(drugs, entry->skillItem->getSkillId());
    requsetUpgradeTag_ = tag;
    requsetUpgradeType_ = upgradeType;
}

void SkillDataHandler::onAllCanUseSkill() {
    learnedSkillIdList_.clear();
    GlobalData* store = GlobalData::getInstance();
    const int count = store->getSkillListItemCount();
    for (int i = 0; i < count; ++i) {
        if (const SkillListItem* learned = store->getSkillListItem(i))
            learnedSkillIdList_.emplace_back(learned->getSkillId(), learned->getExp());
    }
    setMySkillList();
}

void SkillDataHandler::onSkillUse() {
    showRichTips(tipsType::System, "设置成功");
    // An answer to a request of an earlier handler has no order of ours to confirm; the
    // confirmed order stays rather than being emptied.
    if (requsetOrderIdList_.empty()) return;
    skillOrderIdList_ = requsetOrderIdList_;
    setSkillOrderList();
}

// Replaces the entry at the noted tag with the upgraded row, then informs the screens. Without an
// upgraded skill, a noted tag, a configured row or a valid place, nothing changes and no event is
// sent.
void SkillDataHandler::onSkillUp() {
    const SkillListItem* upgraded = GlobalData::getInstance()->getUpgradedSkill();
    if (!upgraded || !requsetUpgradeTag_) return;
    SkillItem* row = getSkillItemBySkillId(upgraded->getSkillId());
    if (!row) return;
    const int tag = *requsetUpgradeTag_;
    if (tag < 1 || tag > static_cast<int>(mySkillList_.size())) return;
    SkillEntry& entry = mySkillList_[static_cast<size_t>(tag - 1)];
    // Read before the entry is overwritten; afterwards the old id would be gone and a level rise
    // could not be told from a mere gain of proficiency.
    const int noted = entry.skillItem->getSkillId();
    const int upgradedId = upgraded->getSkillId();
    entry = {row, true, upgraded->getExp()};

    dispatchEvent("Update_SkillData", tag);
    const bool levelRose = upgradedId != noted;
    if (levelRose) {
        dispatchEvent("Update_SkillList", tag);
        bool orderChanged = false;
        // The order stores ids of single levels, so a rise from 105 to 106 must replace 105 here,
        // or setSkillOrderList() would no longer find an entry for that slot.
        for (int& id : skillOrderIdList_) {
            if (id != upgradedId && isSameSkillLine(id, upgradedId)) {
                id = upgradedId;
                orderChanged = true;
            }
        }
        if (orderChanged) {
            setSkillOrderList();
            // Sent without a tag, unlike the one above; SkillLayer::refreshRow() does nothing in
            // that case.
            dispatchEvent("Update_SkillList");
        }
    }
    if (levelRose) {
        showRichTips(tipsType::System, "技能等级提升");
    } else if (requsetUpgradeType_ == UpgradeType::eAutoUpgrade) {
        showRichTips(tipsType::System, "获得1000点熟练度");
    } else {
        showRichTips(tipsType::System, "获得100点熟练度");
    }
}

}  // namespace mora
