#pragma once
// Writes the sentences of the battle log and of the offline summary: the actions of a
// replayed fight, its result, the enemies met, the countdown to the next fight and the
// gains of the time away. Each sentence is scanned once, when it is made, into coloured
// runs; readers take the ready runs from the lists below and empty them. It also records
// one battle action info per replayed action for the fighter panels.
//
// A magic shield or a buff laid on the other side waits for the next hit on it, across
// attacks and across fights: no reset and no new fight clears it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "native/battle/OfflineData.h"
#include "src/game/battle/BattleActionInfo.h"
#include "src/game/battle/BattleFighterTable.h"
#include "src/game/battle/BattleMarkup.h"
#include "src/game/battle/BattleRun.h"
#include "src/game/skill/SkillDataHandler.h"

namespace mora {

class BattleWordDataHandler : public engine::Ref {
public:
    // Built on first use with the skill handler that mora::skillHandler holds at that
    // moment; it registers no listeners.
    static BattleWordDataHandler* getInstance();
    static void destroyInstance();
    static BattleWordDataHandler* instanceIfAny();

    void setElementFontSize(float size) { fontSize_ = size; }
    void setBattleTable(BattleFighterTable table) { battleTable_ = std::move(table); }

    // One action of the record of the last "Start_Battle" (0-based indexes).
    void setAttackMsg(int round, int attack, int action);
    void setEnemyMsg(const std::string& name);
    // "win", "lose" or "levelUp".
    void setEndMsg(const std::string& kind);
    void setTickMsg(int seconds);
    // Appends the offline sentences, then dispatches "Text_Set".
    void setOfflineData(const OfflineData* data);

    // baseColor defaults to the battle log's common colour.
    BattleSentence msgParser(const BattleMarkup& text,
                             std::optional<engine::Color3B> baseColor = std::nullopt);

    const std::vector<BattleSentence>& getFightElementList() const { return fightElementList_; }
    const std::vector<BattleSentence>& getEndElementList() const { return endElementList_; }
    const std::vector<BattleSentence>& getEnemyElementList() const { return enemyElementList_; }
    const std::vector<BattleSentence>& getTickElementList() const { return tickElementList_; }
    // Empties the four lists above together.
    void resetElementList();
    const std::vector<BattleSentence>& getOfflineElementList() const { return offlineElementList_; }
    void resetOfflineElementList() { offlineElementList_.clear(); }
    const std::vector<BattleActionInfo>& getBattleInfoList() const { return battleInfoList_; }
    void resetBattleInfoList() { battleInfoList_.clear(); }
    const BattleSentence& getRichElementList() const { return richElementList_; }

    SkillDataHandler* getSkillDataHandler() const { return skillDataHandler_.get(); }

private:
    BattleWordDataHandler();

    std::string fighterName(int pos) const;
    BattleMarkup skillRun(int skillId) const;
    std::optional<std::string> buffName(int buffId) const;

    void setBaseBattle(const BattleActionInfo& info);
    void setTotalMsg();
    void setMPChange(const BattleActionInfo& info);
    void setTargetBuffEffect(const BattleActionInfo& info);
    void setSpecialAttack(const BattleActionInfo& info);
    void setSelfBuffEffect(const BattleActionInfo& info);
    void setSpecialBuffEffect(const BattleActionInfo& info);
    void setReStoreMsgByArg(const BattleActionInfo& info);
    void setRainMsg(const BattleActionInfo& info);
    void addFight(const BattleMarkup& text) { fightElementList_.push_back(msgParser(text)); }

    std::optional<float> fontSize_;
    BattleFighterTable battleTable_;
    engine::RefPtr<SkillDataHandler> skillDataHandler_;

    BattleMarkup msg_;
    BattleMarkup atkEffect_;
    std::optional<BattleMarkup> buffEffect_;
    std::optional<BattleMarkup> MPEffect_;
    bool dodOccurFlag_ = false;

    std::vector<BattleSentence> fightElementList_;
    std::vector<BattleSentence> endElementList_;
    std::vector<BattleSentence> enemyElementList_;
    std::vector<BattleSentence> tickElementList_;
    std::vector<BattleSentence> offlineElementList_;
    std::vector<BattleActionInfo> battleInfoList_;
    BattleSentence richElementList_;
};

// The registry's slot; it reads empty once the handler is destroyed.
inline engine::WeakPtr<BattleWordDataHandler> battleHandler;

}  // namespace mora
