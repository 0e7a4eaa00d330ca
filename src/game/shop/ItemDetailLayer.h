#pragma once
// The detail popup of a mall item: its icon, quality, name and description.
#include "native/shop/MallItem.h"
#include "src/ScreenLayer.h"

namespace mora {

class ItemDetailLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/shop/ItemDetailLayer";
    static constexpr float kDescriptionWidth = 288;
    static constexpr float kDescriptionHeight = 100;

    // An empty popup; the opener calls createLayerMenu and adds it to itself.
    static engine::RefPtr<ItemDetailLayer> create();

    void createLayerMenu(MallItem* mallItem);

protected:
    ItemDetailLayer() = default;
};

}  // namespace mora
