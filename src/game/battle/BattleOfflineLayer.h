#pragma once
// The summary of what the character gained while the player was away, or in a quick
// battle. The hub makes one, hidden, beside the battle layer; every "Text_Set" fills it with
// the battle sentences' offline lines and shows it; closing hides it again and offers the
// hub a check-in when one is due.
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "src/ScreenLayer.h"

namespace mora {

class BattleOfflineLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/battle/BattleOfflineLayer";
    static constexpr float kContentWidth = 804;
    static constexpr float kLineSpacing = 30;
    static constexpr float kFirstLineBelowTop = 20;
    static constexpr float kLineLeft = 10;

    // Built and listening, hidden until the first summary.
    static engine::RefPtr<BattleOfflineLayer> create();

    engine::ui::ScrollView* scrollView() const { return scroll_; }
    // The summary's lines, first on top.
    const std::vector<engine::RefPtr<engine::ui::RichText>>& lines() const { return lines_; }

protected:
    BattleOfflineLayer() = default;

private:
    void createLayerMenu();
    void onTextSet();
    void onClose();

    engine::ui::ScrollView* scroll_ = nullptr;
    std::vector<engine::RefPtr<engine::ui::RichText>> lines_;
};

}  // namespace mora
