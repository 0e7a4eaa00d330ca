#pragma once

#include <nlohmann/json.hpp>

namespace mserver {

class EquipTables;

// The role's 25 fighting attributes and its power, worked out again from what makes them:
// the class's growth at the role's level (ClassGrowth), every piece the role wears
// (EquipTables::lines), the tripod's six attributes kept in the state's "tripod" (see
// TripodRules), the luck blessing oils gave (the state's "blessedLuck") and the worn souls
// (SoulTables::wornShare). Run it after anything that changes one of those (a level-up, a
// piece or a soul worn, taken off, strengthened or refined); fights read the record it
// writes.
//
// Whatever else is to count joins the sum here; a value written straight into the record is
// lost at the next run. Honour and the kill
// value are the exception: earned counts, kept as the record holds them.
class RoleAttributes {
public:
    // Leaves the record alone when its class or level is one the growth does not know.
    static void recompute(nlohmann::json& record, const nlohmann::json& state,
                          const EquipTables& equipment);
};

}  // namespace mserver
