#pragma once
// What the bag's three tabs share: a tab replaces itself with another under the same parent
// (its own listeners gone before the other registers, so no event is heard twice) and the
// capacity dialog of the equipment and soul bags.
#include <functional>

#include "src/ScreenLayer.h"
#include "src/tips/TipsPiece.h"

namespace mora {

class PackageTab : public ScreenLayer<> {
public:
    static constexpr const char* kCapacityTitle = "capacity_expand.png";
    static constexpr int kMaxCapacity = 250;

    // The dialog's line for a bag of that capacity: the price of 10 more places (50 gems
    // below 150, 100 from there) and the new capacity, or that the bag is at its top.
    static PieceList capacityLine(int capacity);

protected:
    PackageTab() = default;

    // Removes this tab's listeners, adds what make builds to the parent at this tab's
    // z-order and removes this tab.
    void replaceWith(const std::function<engine::RefPtr<engine::Node>()>& make);
    // The confirm dialog over this tab; confirming sends at the top too, and the service
    // answers with its refusal.
    void openCapacityDialog(int capacity, std::function<void()> send);
};

}  // namespace mora
