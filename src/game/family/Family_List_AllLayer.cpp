/*
 * Draws the rows from the handler's full list at each "Update_FamilyList", and swaps to the
 * request directory on demand.
 */
#include "src/game/family/Family_List_AllLayer.h"

#include "src/DispatchEvent.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/Family_List_RequestLayer.h"

namespace mora {

engine::RefPtr<Family_List_AllLayer> Family_List_AllLayer::create() {
    return engine::RefPtr<Family_List_AllLayer>(new Family_List_AllLayer());
}

void Family_List_AllLayer::close() {
    // The base close may drop the last reference to the layer, and the dispatch after it still
    // runs on this object.
    engine::RefPtr<engine::Node> keep(this);
    FamilyDirectoryLayer::close();
    dispatchEvent("RemoveFamilyListLayer");
}

void Family_List_AllLayer::onSwitch() {
    switchTo<Family_List_RequestLayer>();
}

void Family_List_AllLayer::bindRows() {
    listen("Update_FamilyList", [this] {
        if (FamilyDataHandler* family = handler()) drawRows(family->getFamilyList());
    });
}

}  // namespace mora
