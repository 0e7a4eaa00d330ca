#pragma once
// The strengthen screen of a worn piece: the piece at its level, after the next step and at
// the top level, the step's costs beside what is held, the protect box and the strengthen
// button. A press that the held counts allow plays the flash and sends at once, whatever
// came before; the outcome shows only when "Strengthen_Update" draws the screen again from
// the store. Opened by the equipment card's strengthen button on the card's parent.
#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"

namespace engine {
class Node;
namespace ui {
class Text;
}
}  // namespace engine

namespace mora {

class EquipItem;

class StrengthenLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/strengthen/StrengthenScene";
    static constexpr int kEffectFrames = 16;
    static constexpr float kEffectFrameTime = 0.08f;

    // An empty screen; createLayerMenu builds it.
    static engine::RefPtr<StrengthenLayer> create();

    // Built for the piece worn on the slot (a WearRegion); without one the screen logs,
    // leaves its parent and stays an empty layer.
    void createLayerMenu(int slot);
    // The equipment card, shown only, of the slot's piece at a strengthen level (-1: its own).
    void preview(int slot, int strengthenLevel);
    // One of the three piece nodes drawn at a strengthen level.
    void setEquipNode(engine::Node* node, int strengthenLevel);
    // The flash over the pieces, played once.
    void effect();

protected:
    StrengthenLayer() = default;

private:
    void bindButtons();
    void refresh();
    void onStrengthen();
    engine::ui::Text* text(const char* name) const;

    engine::RefPtr<EquipItem> record_;
    int slot_ = 0;
    bool protect_ = false;
    // The level the nodes were last drawn at; none before the first drawing.
    int drawnLevel_ = -1;
};

}  // namespace mora
