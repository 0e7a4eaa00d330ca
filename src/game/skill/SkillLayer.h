#pragma once
// The skill screen: the lines of the player's class, the chosen line's details, and its
// upgrade with one skill drug or ten (the advancement drug for the step to the top level,
// which the server decides). Everything shown comes from the skill data handler; the screen
// keeps only the chosen row. It leads to the battle order, which takes its place on the
// same parent.
#include <optional>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/ScreenLayer.h"
#include "src/game/skill/SkillDataHandler.h"

namespace mora {

class SkillLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/skill/SkillScene";
    static constexpr const char* kUpgradeTitle = "skill_upgradebtn_title.png";
    static constexpr const char* kAdvancedTitle = "skill_advancedbtn_title.png";
    static constexpr const char* kActiveTitle = "skill_initiative_title.png";
    static constexpr const char* kPassiveTitle = "skill_passive_title.png";

    // Asks for the learned skills and builds the screen; the rows come with the answer. The
    // caller adds it to itself.
    static engine::RefPtr<SkillLayer> create();

    // Removes the listeners, lets go of the handler and leaves the parent.
    void close() override;

    engine::ui::ListView* skillList() const { return skillList_; }

    // The tag of the chosen row.
    int selectSkill = 1;
    engine::WeakPtr<SkillDataHandler> dataHandler;

protected:
    SkillLayer();

private:
    void createLayerMenu();
    void buildList();
    void chooseRow(int tag);
    // The entry at tag, entry 1 without one.
    void showDetails(std::optional<int> tag);
    void showProficiency(const SkillEntry& entry);
    void refreshRow(std::optional<int> tag);
    static void fillRowTexts(engine::Node* node, const SkillEntry& entry);
    void upgrade(int upgradeType);
    void openSettings();

    engine::ui::ListView* skillList_ = nullptr;
    engine::ui::Button* autoButton_ = nullptr;
    engine::Sprite* upgradeTitle_ = nullptr;
    engine::ui::Text* condition_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::Sprite* icon_ = nullptr;
    engine::ui::Text* curEffect_ = nullptr;
    engine::ui::Text* nextEffect_ = nullptr;
    engine::ui::Text* expText_ = nullptr;
    engine::ui::LoadingBar* expBar_ = nullptr;
    engine::ui::Text* useText_ = nullptr;
    engine::ui::Text* number_ = nullptr;
};

}  // namespace mora
