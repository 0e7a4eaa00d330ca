#pragma once
// The city war's registration tip: the salary of the chosen city (its tools and gems) and
// the confirmation, which registers the family for that city.
#include <string>
#include <string_view>

#include "src/ScreenLayer.h"

namespace mora {

class Family_War_Tip : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/familyWar/FamilyWarTips";

    static engine::RefPtr<Family_War_Tip> create();
    // city 1..3.
    void createLayerMenu(int city);

    // The salary line of an award string: each tools entry's name, " X ", its count and a
    // blank, gems as "元宝"; gold and every other kind are left out, as are unknown tools.
    static std::string salaryLine(std::string_view gongzi);

protected:
    Family_War_Tip() = default;
};

}  // namespace mora
