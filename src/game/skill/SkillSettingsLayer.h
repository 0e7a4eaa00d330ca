#pragma once
// The battle order: up to four learned active skills in the order the fighter uses them. The
// screen edits a working copy of the handler's confirmed order: a row is appended to it, the
// reset empties it, and only the enter button sends it. It leads back to the skill screen,
// which takes its place on the same parent.
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "native/skill/SkillItem.h"
#include "src/ScreenLayer.h"
#include "src/game/skill/SkillDataHandler.h"

namespace mora {

class SkillSettingsLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/skill/SkillSettingsScene";
    static constexpr int kSlots = 4;

    // Null, and nothing opens, while the own skill list is empty. The caller adds it.
    static engine::RefPtr<SkillSettingsLayer> create();

    // Clears the working order, the slot lists and the listener, then leaves the parent.
    void close() override;

    engine::ui::ListView* skillList() const { return skillList_; }

    // The working order, slot 1 first, without gaps.
    std::vector<engine::RefPtr<SkillItem>> skillOrderList;
    std::vector<engine::Sprite*> skillIconList;
    std::vector<engine::ui::Text*> skillNameList;
    engine::WeakPtr<SkillDataHandler> dataHandler;

protected:
    explicit SkillSettingsLayer(SkillDataHandler* handler);

private:
    void createLayerMenu();
    void chooseRow(int tag);
    void redrawSlots();
    void takeHandlerOrder();
    void backToUpgrades();

    engine::ui::ListView* skillList_ = nullptr;
};

}  // namespace mora
