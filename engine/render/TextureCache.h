#pragma once
// Textures by the name they were asked for ("ui/login/login.png"), resolved through the
// search path. Asynchronous loads decode on one worker thread, in order of request, and
// complete on the main thread (through the main-thread queue), one callback per request.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();
    // Stops the worker and drops every texture (tests); pending callbacks never run.
    static void destroyInstance();

    // Loads now; null when the file is missing or cannot be decoded (logged once per name).
    Texture* addImage(const std::string& name);
    // The callback runs on the main thread with the texture, or null on failure.
    void addImageAsync(const std::string& name, std::function<void(Texture*)> callback);
    // Keeps a picture made in memory under a name.
    void addTexture(const std::string& name, Texture* texture);

    Texture* getTextureForKey(const std::string& name) const;
    bool removeTextureForKey(const std::string& name);
    void removeTexture(Texture* texture);
    // Drops every texture nothing but the cache holds; returns how many went.
    size_t removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }
    // Asynchronous requests whose callback has not run yet.
    size_t pendingAsyncCount() const { return pending_; }

    ~TextureCache();

private:
    TextureCache();
    struct Job {
        std::string name;
        std::string path;  // empty: nothing to decode (already cached or not found)
        std::function<void(Texture*)> callback;
    };
    void workerLoop();
    Texture* insertDecoded(const std::string& name, std::optional<Image> image,
                           const std::string& path, const std::string& error);

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    size_t pending_ = 0;
    std::shared_ptr<bool> alive_;
    std::thread worker_;
};

}  // namespace engine
