#pragma once
// A list node shown in a vertical scroll area, the cards' attribute lists: what the area held
// before goes, the inner area takes the list's size (never lower than the area), and the
// list hangs from its top, scrolled to the top.
#include "engine/core/Node.h"
#include "engine/ui/ScrollView.h"

namespace mora {

inline void showAtTop(engine::ui::ScrollView* scroll, engine::Node* list) {
    scroll->removeAllChildren();
    scroll->setInnerContainerSize(list->getContentSize());
    const engine::Size inner = scroll->getInnerContainerSize();
    list->setPosition(0, inner.height - list->getContentSize().height);
    scroll->getInnerContainer()->addChild(list);
    scroll->jumpToTop();
}

}  // namespace mora
