#pragma once
// The equipment bag's filter panel: a button for each region and colour with the number of
// bag pieces it holds (read once, when the panel opens); a button filters the bag it was
// added to and closes the panel.
#include "src/ScreenLayer.h"

namespace mora {

class FilterLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/FilterScene";

    static engine::RefPtr<FilterLayer> create();

protected:
    FilterLayer() = default;

private:
    void build();
    void choose(int filterType, int filterId);
};

}  // namespace mora
