#pragma once
// The city war's progress: for each city its heading and the matches of the last battle,
// the two families and the winner's mark, each with the replay of its match. It shows the
// store as it was when it opened.
#include <array>
#include <string>
#include <vector>

#include "src/ScreenLayer.h"

namespace mora {

class family_War_Progress : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/familyWarProgress/familyWarProgress";
    static constexpr const char* kHeaderLayout = "ui/familyWarProgress/familyWarList1";
    static constexpr const char* kRowLayout = "ui/familyWarProgress/familyWarList2";
    // The title panel of each city's heading, city 1 first.
    static constexpr std::array<const char*, 3> kHeaderPanels = {"Panel_name2", "Panel_name1",
                                                                 "Panel_name3"};

    static engine::RefPtr<family_War_Progress> create();

private:
    struct Match {
        int teamAId = 0;
        std::string teamAName;
        int teamBId = 0;
        std::string teamBName;
        int winId = 0;
    };

    family_War_Progress() = default;
    void build();
    void addHeader(int city);
    void addMatch(int city, int index, const Match& match);
    void addEmptyCity();

    std::array<std::vector<Match>, 3> matches_;
};

}  // namespace mora
