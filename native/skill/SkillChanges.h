#pragma once
// The changes of the learnt skills, the one just upgraded and the order they are used in.
#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable;

class SkillChanges {
public:
    static void addReaders(ChangeReaderTable& table);

private:
    static bool skillList(Json& value, StoreChanges::Change& out);
    static bool upgradedSkill(Json& value, StoreChanges::Change& out);
    static bool settingSkills(Json& value, StoreChanges::Change& out);
};

}  // namespace mora
