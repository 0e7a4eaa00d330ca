/*
 * Opens the shared notice editor for the declaration, passing null instead of a starting text.
 */
#include "src/game/family/Family_Declaration_Layer.h"

#include "src/game/family/moraFamilyConfig.h"

namespace mora {

engine::RefPtr<Family_Declaration_Layer> Family_Declaration_Layer::create() {
    engine::RefPtr<Family_Declaration_Layer> layer(new Family_Declaration_Layer());
    layer->createLayerMenu(kLayout, familyNoticeType::Declaration, nullptr);
    return layer;
}

}  // namespace mora
