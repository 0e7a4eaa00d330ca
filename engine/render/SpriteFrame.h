#pragma once
// One named picture inside an atlas texture.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // A null texture makes a frame that knows its size but draws as a placeholder.
    // `scale` is picture pixels per stored pixel: 2 for a frame stored at half its size.
    static RefPtr<SpriteFrame> create(Texture* texture, Rect rect, bool rotated = false,
                                      Vec2 offset = {}, Size originalSize = {}, float scale = 1);

    Texture* getTexture() const { return texture_.get(); }
    // Pixels in the texture, origin top left, unrotated size.
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    float getScale() const { return scale_; }
    // What the stored rect stands for in picture pixels (offset and original size count in
    // those): the rect's own size unless the frame is stored downscaled.
    Size getPartSize() const { return Size(rect_.size.width * scale_, rect_.size.height * scale_); }

    const std::string& getName() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    // The frame list it came from (empty for frames added by hand).
    const std::string& getSourceFile() const { return sourceFile_; }
    void setSourceFile(const std::string& f) { sourceFile_ = f; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    float scale_ = 1;
    std::string name_;
    std::string sourceFile_;
};

}  // namespace engine
