#pragma once
// A bag soul raised into the next kind of the tier chain: the soul before, what the raise
// takes (fresh copies of the soul and gold) and the raised kind at the soul's present level.
// The copies are picked once, at opening, in bag order; the raise goes out as a package
// text (code 109) only with all of them, else a tip says how many more. "Soul_Raising"
// closes the screen. The soul card opens it on the soul bag.
#include <vector>

#include "src/ScreenLayer.h"
#include "src/game/soul/SoulEntry.h"

namespace mora {

class SoulItem;

class SoulDegreeRaising : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/soul/SoulDegreeRaising";

    static engine::RefPtr<SoulDegreeRaising> create();
    // The card opens it only for a soul whose kind has a next one; a soul without the rows
    // gets an empty screen that only closes.
    void createLayerMenu(const SoulEntry& entry);

    // Server ids of the bag's copies of the soul, in bag order, at most count of them.
    static std::vector<int> pickCopies(const SoulEntry& soul, int count);

protected:
    SoulDegreeRaising() = default;

private:
    void showKinds(const SoulItem& row, const SoulItem& next);
    void onRaise();

    SoulEntry soul_;
    const SoulItem* row_ = nullptr;
    const SoulItem* next_ = nullptr;
    std::vector<int> copies_;
};

}  // namespace mora
