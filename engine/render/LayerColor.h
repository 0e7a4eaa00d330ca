#pragma once
// A solid rectangle of its content size in its colour and opacity (dim layers, bars, boxes).
#include "engine/core/Node.h"

namespace engine {

class LayerColor : public Node {
public:
    // Without a size it covers the design area.
    static RefPtr<LayerColor> create(Color4B color);
    static RefPtr<LayerColor> create(Color4B color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
