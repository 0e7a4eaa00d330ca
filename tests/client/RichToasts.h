#pragma once
// The rich toasts queued or on screen in the current toast layer, oldest first: the box each
// is drawn in (its kind's picture) and the runs of its text.
#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/tips/RichTipsLayer.h"

namespace mora::test {

struct ShownToast {
    std::string box;
    std::vector<engine::ui::RichElement> runs;

    std::string text() const {
        std::string whole;
        for (const auto& run : runs) whole += run.text;
        return whole;
    }
};

inline std::vector<ShownToast> shownToasts() {
    std::vector<ShownToast> out;
    RichTipsLayer* layer = RichTipsLayer::current();
    if (!layer) return out;
    for (const auto& child : layer->getChildren()) {
        ShownToast toast;
        if (auto* box = dynamic_cast<engine::ui::Scale9Sprite*>(child.get()))
            toast.box = box->getPictureName();
        for (const auto& part : child->getChildren())
            if (auto* rich = dynamic_cast<engine::ui::RichText*>(part.get()))
                for (const auto& e : rich->getElements()) toast.runs.push_back(e);
        out.push_back(std::move(toast));
    }
    return out;
}

inline std::vector<std::string> shownToastTexts() {
    std::vector<std::string> out;
    for (const auto& toast : shownToasts()) out.push_back(toast.text());
    return out;
}

}  // namespace mora::test
