#pragma once
// The confirm box for a boss challenge paid with a challenge token, shown when the day's
// free challenges are used up. It reads the tokens held once, when it opens.
#include <functional>

#include "src/ScreenLayer.h"

namespace mora {

class MapBossTips : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/map/MapBossTips";
    static constexpr int kChallengeToken = 1031;

    // fn runs on confirmation while a token is held; the opener adds the box to itself.
    static engine::RefPtr<MapBossTips> create(std::function<void()> fn);

protected:
    MapBossTips() = default;

private:
    void createLayerMenu(std::function<void()> fn);

    int tokens_ = 0;
};

}  // namespace mora
