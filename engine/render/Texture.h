#pragma once
// A picture that can be drawn. It keeps its decoded pixels until a renderer's upload can give
// them back (the software renderer's can), so any renderer (a window's, or a test's headless
// one created later) can still upload it, and the pixels are not held twice meanwhile.
// A picture decoded from a file may let go of its pixels and uploads altogether while it is
// not drawn; it is decoded from the file again when next needed.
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
    // Whether readBack can give the pixels (while the renderer lives).
    virtual bool readable() const { return false; }
    // The picture's pixels as uploaded; false when this upload cannot be read.
    virtual bool readBack(Image&) const { return false; }
};

class Texture : public Ref {
public:
    // `source` is the file the pixels were decoded from (empty: made in memory).
    static RefPtr<Texture> create(Image image, std::string key = {}, std::string source = {});

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // The pixels, read back from an upload when they were let go; empty when that fails.
    const Image& getImage() const;
    // Lets go of the pixels when the upload of the renderer `owner` can give them back.
    void releasePixels(uint64_t owner) const;
    // The name the texture cache keeps it under (empty for text and generated pictures).
    const std::string& getKey() const { return key_; }
    const std::string& getSource() const { return source_; }

    // Drawing marks the frame it happened in; the picture counts as idle from there.
    void markDrawn(uint64_t frame) const { lastDrawn_ = frame; }
    uint64_t lastDrawn() const { return lastDrawn_; }
    // Lets go of the pixels and of every upload, when they can be decoded from the source
    // again; true when something went. Only between frames: a frame's draws use uploads.
    bool letGo() const;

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
    Texture(Image image, std::string key, std::string source)
        : image_(std::move(image)),
          width_(image_.width),
          height_(image_.height),
          key_(std::move(key)),
          source_(std::move(source)) {}
    mutable Image image_;
    int width_, height_;
    std::string key_;
    std::string source_;
    mutable uint64_t lastDrawn_ = 0;
    mutable std::vector<std::pair<uint64_t, std::unique_ptr<TextureHandle>>> handles_;
};

}  // namespace engine
