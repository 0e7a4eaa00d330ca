#pragma once
// The result panel of a soul draw: the souls of the draw (getBuySoulIdStr) and the items
// that came with it (the "Get_Item" message), centred row by row in rows of five, the lower
// row first; and the two draw-again buttons of the family drawn, which send at once and
// close the panel. The shop builds it and adds it to itself; it hears no events.
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "src/ScreenLayer.h"

namespace mora {

class SoulGetLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/soul/BuySoulLayer";
    static constexpr float boxBinding = 86;
    static constexpr float gapX = 80;
    static constexpr float gapY = 40;
    static constexpr int kPerRow = 5;

    static engine::RefPtr<SoulGetLayer> create();

    // getType: 2 for a pray draw, any other for a trial one.
    void createLayerMenu(int getType);

    // The lower left corner of place 1..n among n cells in a panel of that size.
    static engine::Vec2 placeOf(int place, int n, engine::Size panel);

protected:
    SoulGetLayer() = default;
};

}  // namespace mora
