/*
 * Draws the joinable families once, when the rows are bound, and swaps to the full directory on
 * demand.
 */
#include "src/game/family/Family_List_RequestLayer.h"

#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/Family_List_AllLayer.h"

namespace mora {

engine::RefPtr<Family_List_RequestLayer> Family_List_RequestLayer::create() {
    return engine::RefPtr<Family_List_RequestLayer>(new Family_List_RequestLayer());
}

void Family_List_RequestLayer::onSwitch() {
    // The full directory draws when "Update_FamilyList" arrives, so its list is asked for with the
    // switch.
    if (FamilyDataHandler* family = handler()) family->requestGetAllFamilyInfo();
    switchTo<Family_List_AllLayer>();
}

void Family_List_RequestLayer::bindRows() {
    if (FamilyDataHandler* family = handler()) drawRows(family->getCanJoinFamilyList());
}

bool Family_List_RequestLayer::hasApplied(const FamilyListEntry& entry) const {
    if (FamilyDirectoryLayer::hasApplied(entry)) return true;
    const FamilyDataHandler* family = handler();
    // With no handler the base class's answer, false here, stands.
    return family && family->getHadJoinFamilyId() == entry.id;
}

}  // namespace mora
