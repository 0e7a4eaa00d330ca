#include "engine/render/Texture.h"

namespace engine {

RefPtr<Texture> Texture::create(Image image, std::string key) {
    return RefPtr<Texture>(new Texture(std::move(image), std::move(key)));
}

const Image& Texture::getImage() const {
    if (image_.empty() && width_ > 0 && height_ > 0) {
        for (const auto& [id, handle] : handles_)
            if (handle && handle->readBack(image_)) break;
    }
    return image_;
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
