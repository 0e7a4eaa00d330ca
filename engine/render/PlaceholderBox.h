#pragma once
// What stands in for art that cannot be found: a grey box of the expected size with the
// missing name written inside.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/render/Texture.h"

namespace engine {

class Renderer;

class PlaceholderBox {
public:
    static constexpr Size kDefaultSize{64, 64};
    void draw(Renderer& renderer, const AffineTransform& world, Size size, const std::string& label,
              uint8_t opacity);

private:
    RefPtr<Texture> text_;
    std::string label_;
    float fontSize_ = 0;
    float width_ = 0;
};

}  // namespace engine
