#pragma once
// The plain entries the family handler copies out of the store's family records, for the
// family screens to draw. Ranks and row numbers count from 1.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"
#include "native/equip/EquipItem.h"
#include "native/tools/ToolsItem.h"

namespace mora {

// A family of the directory.
struct FamilyListEntry {
    int rank = 0;  // its place in the server's order
    int id = 0;
    std::string name;
    std::string chairmanName;
    int level = 0;
    int curMemberCount = 0;
    int fullMemberCount = 0;
    int job = 0;  // the own role's mora::familyJobType there; 4 once it applied
    std::string declaration;
};
// The directory and its families with room share their entries.
using FamilyList = std::vector<std::shared_ptr<const FamilyListEntry>>;

struct FamilyMemberEntry {
    int id = 0;
    int level = 0;
    int contribute = 0;
    int fightPower = 0;
    int vipLevel = 0;
    std::string name;
    int job = 0;
    int sex = 0;
    int occupation = 0;
    std::string jobStr;  // "" for a job without a name
    std::string offlineTime;
};

struct FamilyApplyerEntry {
    int id = 0;
    int level = 0;
    int fightPower = 0;
    int vipLevel = 0;
    std::string name;
    int sex = 0;
    int occupation = 0;
    std::string offlineTime;
};

// The goods of an award string's first entry; everything empty when it has none. item is
// the tools row for kind 1 and the equipment template for kind 2, when the tables hold one.
struct FamilyGoods {
    std::optional<int> itemType;
    std::optional<int> itemId;
    std::optional<int> itemCount;
    std::variant<std::monostate, engine::RefPtr<ToolsItem>, engine::RefPtr<EquipItem>> item;
};

struct FamilyShopEntry {
    int id = 0;
    int contribute = 0;
    FamilyGoods itemInfo;
};

struct FamilyCardEntry {
    int cardLevel = 1;
    std::string cardName;  // "" for a level without a name
    bool buyState = false;
    int allGem = 0;
    int myGem = 0;
    bool allgetState = false;
    bool myGetState = false;
};

}  // namespace mora
