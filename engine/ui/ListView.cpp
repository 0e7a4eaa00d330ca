/*
 * Keeps an ordered list of items beside the scroll view's inner container and works out their
 * positions from it. Each change to the list, the margins, the gravity or the view's size ends in
 * refreshView(), which sizes the container to the items and then places them one after another.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

namespace engine::ui {

RefPtr<ListView> ListView::create() {
    return RefPtr<ListView>(new ListView());
}

ListView::ListView() = default;

ListView::~ListView() = default;

void ListView::pushBackCustomItem(Node* item) {
    insertCustomItem(item, items_.size());
}

void ListView::insertCustomItem(Node* item, size_t index) {
    // An item that already has a parent is ignored, not moved over; the caller has to detach it
    // first.
    if (!item || item->getParent()) return;
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<long>(index), RefPtr<Node>(item));
    // Must come before refreshView(), which drops items whose parent is not the container.
    getInnerContainer()->addChild(item);
    refreshView();
}

void ListView::removeItem(size_t index) {
    if (index >= items_.size()) return;
    // This reference keeps the item alive until it has been detached, as the list may hold the
    // last one.
    RefPtr<Node> item = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
    item->removeFromParent();
    refreshView();
}

void ListView::removeLastItem() {
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    items_.clear();
    getInnerContainer()->removeAllChildren();
    refreshView();
}

Node* ListView::getItem(size_t index) const {
    return index < items_.size() ? items_[index].get() : nullptr;
}

long ListView::getIndex(const Node* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<long>(i);
    return -1;
}

void ListView::setLeadingMargin(float margin) {
    leadingMargin_ = margin;
    refreshView();
}

void ListView::setItemsMargin(float margin) {
    itemsMargin_ = margin;
    refreshView();
}

void ListView::setGravity(Gravity g) {
    gravity_ = g;
    refreshView();
}

void ListView::onContentSizeChanged() {
    ScrollView::onContentSizeChanged();
    refreshView();
}

void ListView::refreshView() {
    // Resizing the container or moving items may lead back here through a size change; the flag
    // ends that at once.
    if (inRefresh_) return;
    inRefresh_ = true;
    // Items removed behind the list's back (removeFromParent on an item) drop out here.
    std::erase_if(items_,
                  [this](const RefPtr<Node>& n) { return n->getParent() != getInnerContainer(); });
    bool vertical = getDirection() != Direction::Horizontal;
    float length = leadingMargin_;
    for (size_t i = 0; i < items_.size(); ++i) {
        Size s = items_[i]->getBoundingBox().size;
        length += (vertical ? s.height : s.width) + (i ? itemsMargin_ : 0);
    }
    Size view = getContentSize();
    // At least as large as the view. A leading margin of 10, two items 50 high and a margin of 5
    // make 115, so a view 200 high keeps a container of 200.
    Size inner = vertical ? Size(view.width, std::max(length, view.height))
                          : Size(std::max(length, view.width), view.height);
    setInnerContainerSize(inner);
    inner = getInnerContainerSize();

    auto cross = [this](float space, float extent) {
        switch (gravity_) {
            case Gravity::Start:
                return 0.f;
            case Gravity::Center:
                return (space - extent) / 2;
            case Gravity::End:
                return space - extent;
        }
        return 0.f;
    };
    float cursor = leadingMargin_;
    for (auto& item : items_) {
        // Place the item's box, whatever its anchor and scale.
        Rect box = item->getBoundingBox();
        // From the corner of the box to the item's position: (20, 10) for a 40 by 20 box anchored
        // at its centre.
        Vec2 offset = item->getPosition() - box.origin;
        Vec2 corner;
        if (vertical) {
            // y grows upwards, so the first item sits at the top: 200 - 10 - 50 = 140, the second
            // at 200 - 65 - 50 = 85.
            corner =
                Vec2(cross(inner.width, box.size.width), inner.height - cursor - box.size.height);
            cursor += box.size.height + itemsMargin_;
        } else {
            corner = Vec2(cursor, cross(inner.height, box.size.height));
            cursor += box.size.width + itemsMargin_;
        }
        item->setPosition(corner + offset);
    }
    inRefresh_ = false;
}

}  // namespace engine::ui
