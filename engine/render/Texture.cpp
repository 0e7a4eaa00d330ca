#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/platform/ImageCodec.h"

namespace engine {

RefPtr<Texture> Texture::create(Image image, std::string key, std::string source) {
    return RefPtr<Texture>(new Texture(std::move(image), std::move(key), std::move(source)));
}

const Image& Texture::getImage() const {
    if (image_.empty() && width_ > 0 && height_ > 0) {
        for (const auto& [id, handle] : handles_)
            if (handle && handle->readBack(image_)) break;
    }
    if (image_.empty() && width_ > 0 && height_ > 0 && !source_.empty()) {
        std::string error;
        std::optional<Image> again = ImageCodec::load(source_, &error);
        // Frames were cut from the picture as it was: a file that changed size meanwhile
        // cannot stand in for it.
        if (again && again->width == width_ && again->height == height_)
            image_ = std::move(*again);
        else
            logOnce("reload:" + source_, "texture: cannot decode '%s' again: %s", source_.c_str(),
                    again ? "its size changed" : error.c_str());
    }
    return image_;
}

bool Texture::letGo() const {
    if (source_.empty() || (image_.empty() && handles_.empty())) return false;
    image_ = Image();
    handles_.clear();
    return true;
}

void Texture::releasePixels(uint64_t owner) const {
    TextureHandle* handle = getHandle(owner);
    if (handle && handle->readable()) image_ = Image();
}

void Texture::setHandle(uint64_t owner, std::unique_ptr<TextureHandle> handle) const {
    // Renderers that went leave handles holding nothing; a few live ones at most share a
    // picture, so the oldest handle makes room.
    constexpr size_t kMaxHandles = 4;
    for (auto& [id, have] : handles_) {
        if (id == owner) {
            have = std::move(handle);
            return;
        }
    }
    if (handles_.size() >= kMaxHandles) handles_.erase(handles_.begin());
    handles_.emplace_back(owner, std::move(handle));
}

}  // namespace engine
