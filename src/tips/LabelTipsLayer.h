#pragma once
// A toast layer of plain one-line labels: each new label pops up (scale 1.5 to 1 while it
// rises), pushes the labels still on screen up, and fades away after 2 s. The system and
// the attribute-change toasts differ only in their numbers.
#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Types.h"

namespace mora {

class LabelTipsLayer : public engine::Layer {
public:
    // One line of a toast; a longer text is cut before it is laid out.
    static constexpr size_t kMaxTextBytes = 256;

    size_t labelCount() const { return getChildrenCount(); }

protected:
    struct Style {
        float fontSize;
        engine::Color3B defaultColor;
        float pushUp;  // how far each new label moves the older ones
    };
    explicit LabelTipsLayer(Style style);

    // Without a position the label starts 50 below the middle and rises 50; with one it
    // stays at that height.
    void showLabel(const std::string& msg, std::optional<engine::Color3B> color,
                   std::optional<engine::Vec2> pos);

private:
    Style style_;
};

}  // namespace mora
