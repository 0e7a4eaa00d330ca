#pragma once
// The luck pop-up of the character screen: the role's luck and the two blessing oils, one of
// which the player chooses and uses, as often as the button is pressed; each answer tells
// how the luck moved and draws the luck and the counts again. Added by the character
// screen's luck button to that screen.
#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"

namespace mora {

class LuckUseLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/role/UseLuckLayer";
    static constexpr int kLuckOil = 1026;
    static constexpr int kSuperLuckOil = 1027;

    // Built at once; the caller adds it.
    static engine::RefPtr<LuckUseLayer> create();

    // Removes the pop-up and its listener.
    void clear() { close(); }

protected:
    LuckUseLayer() = default;

private:
    void build();
    void choose(int oil);
    void onUse();
    void onUsed();
    // The luck and both held counts from the store.
    void redraw();

    int chosen_ = 0;
};

}  // namespace mora
