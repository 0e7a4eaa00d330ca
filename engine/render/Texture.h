#pragma once
// A picture that can be drawn. It keeps its decoded pixels, so any renderer (a window's, or
// a test's headless one created later) can upload it on first use.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Image.h"

namespace engine {

// What a renderer keeps per texture (its own upload); dropped with the texture.
class TextureHandle {
public:
    virtual ~TextureHandle() = default;
};

class Texture : public Ref {
public:
    static RefPtr<Texture> create(Image image, std::string key = {});

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    Size getContentSize() const { return Size(float(image_.width), float(image_.height)); }
    const Image& getImage() const { return image_; }
    // The name the texture cache keeps it under (empty for text and generated pictures).
    const std::string& getKey() const { return key_; }

    // `owner` is the renderer's unique id, never reused within a process. Each renderer
    // keeps its own upload, so two renderers drawing the same picture (a window and a
    // test's headless one) do not upload it again on every draw.
    TextureHandle* getHandle(uint64_t owner) const {
        for (const auto& [id, handle] : handles_)
            if (id == owner) return handle.get();
        return nullptr;
    }
    void setHandle(uint64_t owner, std::unique_ptr<TextureHandle> handle) const;

private:
    Texture(Image image, std::string key) : image_(std::move(image)), key_(std::move(key)) {}
    Image image_;
    std::string key_;
    mutable std::vector<std::pair<uint64_t, std::unique_ptr<TextureHandle>>> handles_;
};

}  // namespace engine
