#pragma once
// A soul swallowing soul blood: once a press, or as much as its next level takes. It shows
// the soul's level, guide grade, the percent its level engraves, the blood held and the
// experience (level 30 is the top here, "已满级"). Each "Soul_LevelUp" redraws from the soul
// the swallow left and tips the level rise or the experience gained since the last answer.
// The soul card opens it on its own parent.
#include "src/ScreenLayer.h"
#include "src/game/soul/SoulEntry.h"

namespace engine::ui {
class LoadingBar;
class Text;
}  // namespace engine::ui

namespace mora {

class SoulSwallowLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/soul/SoulSwallowLayer";
    static constexpr int kTopLevel = 30;

    static engine::RefPtr<SoulSwallowLayer> create();
    void createLayerMenu(const SoulEntry& soulItem);

    // The level and experience last shown; each answer's tip is measured from them.
    int oldLevel = 0;
    int oldExp = 0;

protected:
    SoulSwallowLayer() = default;

private:
    void showLevel(int level, int exp);
    void showBlood();
    void onLevelUp();

    SoulEntry soul_;
    engine::ui::Text* cellLevel_ = nullptr;
    engine::ui::Text* level_ = nullptr;
    engine::ui::Text* attr_ = nullptr;
    engine::ui::Text* number_ = nullptr;
    engine::ui::Text* exp_ = nullptr;
    engine::ui::LoadingBar* expBar_ = nullptr;
};

}  // namespace mora
