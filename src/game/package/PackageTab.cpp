/*
 * Handles the switch from one tab to another and the offer to enlarge a bag. Both end in code the
 * caller supplies: a factory for the next tab, a send action for the dialog.
 */
#include "src/game/package/PackageTab.h"

#include "src/Formatted.h"
#include "src/tips/TipsBoxLayer.h"

namespace mora {
namespace {

constexpr int kPlacesAdded = 10;
constexpr int kDearFrom = 150;
constexpr int kCheapPrice = 50;
constexpr int kDearPrice = 100;

}  // namespace

PieceList PackageTab::capacityLine(int capacity) {
    if (capacity >= kMaxCapacity) return {"背包已达最大容量"};
    // Capacity 140 is offered 150 for 50; capacity 150 is offered 160 for 100.
    const int price = capacity < kDearFrom ? kCheapPrice : kDearPrice;
    return {"是否消耗", formatted("{y=[%d元宝]}", price), "扩展到",
            formatted("{g=[%d]}", capacity + kPlacesAdded), "容量?"};
}

void PackageTab::replaceWith(const std::function<engine::RefPtr<engine::Node>()>& make) {
    // Taken before close detaches this tab. Without a parent or a next tab nothing is added, yet
    // this tab still closes.
    engine::RefPtr<engine::Node> parent(getParent());
    stopListening();
    // Built only after stopListening, which is why callers pass a factory and not a finished tab.
    engine::RefPtr<engine::Node> next = make();
    if (parent && next) parent->addChild(next.get(), getLocalZOrder());
    close();
}

void PackageTab::openCapacityDialog(int capacity, std::function<void()> send) {
    addChild(TipsBoxLayer::create(kCapacityTitle, {capacityLine(capacity)}, std::move(send)).get());
}

}  // namespace mora
