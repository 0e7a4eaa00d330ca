#pragma once
// The guide-soul step of one soul, before and after: the grade and the spirit power, the
// tier's material, the soul drugs and the gold the step takes. The server tests the cost;
// each "Soul_Upgrade" plays the effect once (never over a run still playing) and redraws
// the figures from the soul the step left. The soul card opens it on its own parent.
#include "src/ScreenLayer.h"
#include "src/game/soul/SoulEntry.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Text;
}

namespace mora {

class SoulUpgradeLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/soul/SoulUpgradeLayer";
    static constexpr int kTopSoulGrade = 6;
    static constexpr int kEffectFrames = 5;
    static constexpr float kEffectFrameTime = 0.15f;

    static engine::RefPtr<SoulUpgradeLayer> create();
    void createLayerMenu(const SoulEntry& entry);

protected:
    SoulUpgradeLayer() = default;

private:
    // The figures of a soul of tier t at guide grade g: before, after, costs.
    void showGrades(int grade, int soulGrade);
    void showMaterial(int grade, int soulGrade);
    void onUpgrade();
    void playEffect();

    SoulEntry soul_;
    engine::Node* beforeSoul_ = nullptr;
    engine::Node* afterSoul_ = nullptr;
    engine::ui::Text* beforeDesc_ = nullptr;
    engine::ui::Text* afterDesc_ = nullptr;
    engine::Node* materialBox_ = nullptr;
    engine::Node* drugBox_ = nullptr;
    engine::ui::Text* money_ = nullptr;
    engine::Sprite* effect_ = nullptr;
    bool effectPlaying_ = false;
};

}  // namespace mora
