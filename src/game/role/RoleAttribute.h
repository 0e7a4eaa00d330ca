#pragma once
// The role's combat attributes by key, with the names the player reads. Both character
// views float one tip per attribute that a change of worn equipment or souls moved.
#include <map>
#include <string>
#include <string_view>

namespace mora {

class RoleData;

class RoleAttribute {
public:
    struct Entry {
        std::string_view name;
        int (RoleData::*stored)() const;
        // The four rates shown as percentages come out of getFunc in percent.
        int divisor = 1;
        // The tip of this attribute is a percentage: its whole-number change divided by 100.
        bool tipInPercent = false;

        double getFunc(const RoleData& role) const;
    };

    static RoleAttribute& getInstance();

    // The whole-number change of the stored value between two records.
    static long long change(const Entry& entry, const RoleData& before, const RoleData& after);
    // The tip of a change other than 0: the name, the signed number (at most 14 significant
    // digits, no trailing zeros) and "%" for the percentages.
    static std::string changeText(const Entry& entry, long long change);

    const std::map<std::string, Entry> RoleBaseAttribute;

private:
    RoleAttribute();
};

}  // namespace mora
