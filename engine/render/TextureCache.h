#pragma once
// Textures by the name they were asked for ("ui/login/login.png"), resolved through the
// search path. Asynchronous loads decode ahead on a few worker threads and complete on the
// main thread in order of request, one callback per request: every completion that is ready
// is handed over at the start of a frame until the frame's hand-over budget is spent (at
// least one a frame), so a chain of loads does not wait a frame per file.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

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
    // Pictures from files not drawn for `idleFrames` frames up to `frame` (loaded ones count
    // from their load) let go of their pixels and uploads, and are decoded again when next
    // drawn; returns how many did. Called between frames.
    size_t letGoIdle(uint64_t frame, uint64_t idleFrames);
    // The cache if it was made (so a caller need not make it).
    static TextureCache* existing();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }
    // Asynchronous requests whose callback has not run yet.
    size_t pendingAsyncCount() const { return pending_; }
    // Of those, how many are decoded and wait for their turn to be handed over.
    size_t readyAsyncCount() const;
    // Main-thread time that completions may take in one frame (seconds); 0 hands over one a
    // frame. The first completion of a frame is always handed over.
    void setHandOverBudget(double seconds) { budget_ = seconds; }
    static constexpr double kDefaultHandOverBudget = 0.012;

    ~TextureCache();

private:
    TextureCache();
    struct Job {
        uint64_t seq = 0;
        std::string name;
        std::string path;  // empty: nothing to decode (already cached or not found)
        std::function<void(Texture*)> callback;
    };
    struct Decoded {
        Job job;
        std::optional<Image> image;
        std::string error;
    };
    void workerLoop();
    void handOver();
    Texture* insertDecoded(const std::string& name, std::optional<Image> image,
                           const std::string& path, const std::string& error);

    std::unordered_map<std::string, RefPtr<Texture>> textures_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::map<uint64_t, Decoded> decoded_;  // finished, waiting for their turn
    bool stopping_ = false;
    size_t pending_ = 0;
    uint64_t nextSeq_ = 0, nextDelivery_ = 0;
    double budget_ = kDefaultHandOverBudget;
    uint64_t budgetFrame_ = ~0ull;
    double frameSpent_ = 0;
    size_t frameDelivered_ = 0;
    bool carriedOver_ = false;  // a hand-over is already waiting for the next frame
    std::shared_ptr<bool> alive_;
    std::vector<std::thread> workers_;
};

}  // namespace engine
