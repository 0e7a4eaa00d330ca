#pragma once
// The read-only card of an equipment template (any piece, not only artifacts): icon, colour
// frame, class badge, level, name, description, slot, class, power and the attributes at
// strengthen level 0. The opener creates it, builds it with createLayerMenu and adds it to
// itself; its two close buttons remove it.
#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"

namespace mora {

class EquipItem;

class ArtifactTipsLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/shop/ArtifactTipsLayer";

    static engine::RefPtr<ArtifactTipsLayer> create();

    // A template record, as a rule getEquipItemInXml's; without one the card shows its
    // frame and its close buttons only.
    void createLayerMenu(const EquipItem* record);

protected:
    ArtifactTipsLayer() = default;

private:
    void show(const EquipItem& item);
};

}  // namespace mora
