#pragma once
// One soul as the soul card and the award cells draw it: a held soul, a worn one, or a
// soul kind of the configuration (no server id, empty property lists). A plain value that
// belongs to whoever asked for it.
#include <string>
#include <vector>

namespace mora {

struct SoulEntry {
    struct Property {
        std::string key;  // the kind's name
        int value = -1;   // -1: no property at this position
        bool isPercent = false;
        bool operator==(const Property&) const = default;
    };

    int id = 0;  // soul id: the icon frame "%d.png"
    int serverId = 0;
    std::string name;
    int quality = 0;
    int grade = 0;
    int soulGrade = 0;
    int level = 0;
    int exp = 0;
    int levelLimit = 0;
    int propertyPercent = 0;  // hundredths of a percent
    int randNum = 0;
    int basicNum = 0;
    int weard = 0;
    std::vector<Property> randProList;   // 8 rows for a held soul
    std::vector<Property> basicProList;  // 8 rows for a held soul
};

}  // namespace mora
