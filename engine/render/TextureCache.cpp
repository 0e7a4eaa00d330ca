#include "engine/render/TextureCache.h"

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/ImageCodec.h"

namespace engine {

namespace {
TextureCache* s_cache = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!s_cache) s_cache = new TextureCache();
    return s_cache;
}

void TextureCache::destroyInstance() {
    delete s_cache;
    s_cache = nullptr;
}

TextureCache::TextureCache() : alive_(std::make_shared<bool>(true)) {}

TextureCache::~TextureCache() {
    *alive_ = false;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

Texture* TextureCache::insertDecoded(const std::string& name, std::optional<Image> image,
                                     const std::string& path, const std::string& error) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    if (path.empty()) {
        logOnce("image:" + name, "texture: image '%s' not found on the search path", name.c_str());
        return nullptr;
    }
    if (!image) {
        logOnce("image:" + name, "texture: cannot decode image '%s' (%s): %s", name.c_str(),
                path.c_str(), error.c_str());
        return nullptr;
    }
    RefPtr<Texture> t = Texture::create(std::move(*image), name);
    textures_[name] = t;
    return t.get();
}

Texture* TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    std::string error;
    std::optional<Image> image;
    if (!path.empty()) image = ImageCodec::load(path, &error);
    return insertDecoded(name, std::move(image), path, error);
}

void TextureCache::addImageAsync(const std::string& name, std::function<void(Texture*)> callback) {
    Job job;
    job.name = name;
    job.callback = std::move(callback);
    // A cached texture still goes through the queue, so completions keep the order of request.
    if (!textures_.count(name)) job.path = FileUtils::getInstance()->fullPathForFilename(name);
    ++pending_;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_one();
}

void TextureCache::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        std::string error;
        std::optional<Image> image;
        if (!job.path.empty()) image = ImageCodec::load(job.path, &error);
        std::weak_ptr<bool> alive = alive_;
        auto done = std::make_shared<Job>(std::move(job));
        auto decoded = std::make_shared<std::optional<Image>>(std::move(image));
        MainThreadQueue::instance().post([this, alive, done, decoded, error] {
            auto flag = alive.lock();
            if (!flag || !*flag) return;
            --pending_;
            Texture* t = insertDecoded(done->name, std::move(*decoded), done->path, error);
            RefPtr<Texture> keep(t);
            if (done->callback) done->callback(t);
        });
    }
    ImageCodec::releaseThreadState();
}

void TextureCache::addTexture(const std::string& name, Texture* texture) {
    if (texture) textures_[name] = texture;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

bool TextureCache::removeTextureForKey(const std::string& name) {
    return textures_.erase(name) > 0;
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

size_t TextureCache::removeUnusedTextures() {
    size_t removed = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->refCount() == 1) {
            it = textures_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace engine
