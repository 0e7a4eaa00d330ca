#pragma once
// A scroll view that lines its items up: top to bottom (vertical) or left to right
// (horizontal), the first after the leading margin, each next one after the item margin.
// Items keep their own size and anchor; across the list they sit at the start, centre or
// end (gravity). Items are usually buttons that pass their drags on to the list.
#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { Start, Center, End };

    static RefPtr<ListView> create();
    ~ListView() override;

    void pushBackCustomItem(Node* item);
    // At position index (clamped to the end).
    void insertCustomItem(Node* item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    // Same as removeAllItems (the view keeps its container).
    void removeAllChildren() { removeAllItems(); }
    const std::vector<RefPtr<Node>>& getItems() const { return items_; }
    Node* getItem(size_t index) const;
    // Index of the item, or -1.
    long getIndex(const Node* item) const;

    // Space before the first item (left or top, by direction).
    void setLeadingMargin(float margin);
    float getLeadingMargin() const { return leadingMargin_; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return itemsMargin_; }
    void setGravity(Gravity g);
    Gravity getGravity() const { return gravity_; }

    // Puts the items in place again (after an item changed its size).
    void refreshView();

protected:
    ListView();
    void onContentSizeChanged() override;

private:
    std::vector<RefPtr<Node>> items_;
    float leadingMargin_ = 0;
    float itemsMargin_ = 0;
    Gravity gravity_ = Gravity::Center;
    bool inRefresh_ = false;
};

}  // namespace engine::ui
