/*
 * Finds textures by name and loads them either at once or through worker threads. An asynchronous
 * request takes a sequence number and enters jobs_; a worker decodes it into decoded_ and posts
 * handOver() to the main thread, which stores the texture and runs the callback in sequence order.
 * mutex_ guards jobs_, decoded_ and stopping_, the state shared with the workers. The texture map
 * and the delivery counters are used without it, so the methods that touch them belong on the main
 * thread.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/platform/ImageCodec.h"

namespace engine {

namespace {
TextureCache* s_cache = nullptr;

// Decoding is mostly inflating and filtering: a few threads keep a loading screen's files
// ahead of the chain without taking the machine.
size_t decoderCount() {
    // hardware_concurrency() may return 0 when the count is unknown, so the test also keeps n - 1
    // from wrapping. 0 or 1 gives one thread, 3 gives two, 8 gives four.
    unsigned n = std::thread::hardware_concurrency();
    return std::clamp<size_t>(n > 1 ? n - 1 : 1, 1, 4);
}

double secondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!s_cache) s_cache = new TextureCache();
    return s_cache;
}

TextureCache* TextureCache::existing() {
    return s_cache;
}

void TextureCache::destroyInstance() {
    delete s_cache;
    s_cache = nullptr;
}

TextureCache::TextureCache() : alive_(std::make_shared<bool>(true)) {}

// Clears the alive flag for closures still in the main-thread queue, then joins the workers before
// the members they use are destroyed. A worker in the middle of a decode finishes that file first.
TextureCache::~TextureCache() {
    *alive_ = false;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
}

Texture* TextureCache::insertDecoded(const std::string& name, std::optional<Image> image,
                                     const std::string& path, const std::string& error) {
    // The name may have been loaded since the request was made; the first texture stays and the
    // new pixels are dropped. This must precede the empty-path test, because a request for a
    // cached name carries no path.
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
    RefPtr<Texture> t = Texture::create(std::move(*image), name, path);
    // Stamps the load as a draw, so letGoIdle() counts idle frames from here.
    if (Director* director = Director::instanceIfAny()) t->markDrawn(director->getFrameCount());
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
    // handOver() waits for each number in turn, so every request must reach decoded_, even one
    // with nothing to decode.
    job.seq = nextSeq_++;
    job.name = name;
    job.callback = std::move(callback);
    // A cached texture still goes through the queue, so completions keep the order of request.
    if (!textures_.count(name)) job.path = FileUtils::getInstance()->fullPathForFilename(name);
    ++pending_;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // jobs_ holds at least the job just pushed, so the sum exceeds the worker count and each
        // request adds a thread until decoderCount() is reached.
        if (workers_.size() < std::min(decoderCount(), jobs_.size() + workers_.size()))
            workers_.emplace_back([this] { workerLoop(); });
    }
    wake_.notify_one();
}

void TextureCache::workerLoop() {
    for (;;) {
        Decoded done;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) break;
            done.job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Decodes outside the lock, so other workers and new requests are not held up.
        if (!done.job.path.empty()) done.image = ImageCodec::load(done.job.path, &done.error);
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            // Workers finish out of order. If 5 is done before 4, it waits here until 4 has been
            // delivered.
            decoded_.emplace(done.job.seq, std::move(done));
        }
        std::weak_ptr<bool> alive = alive_;
        MainThreadQueue::instance().post([this, alive] {
            auto flag = alive.lock();
            if (flag && *flag) handOver();
        });
    }
    // Both exits break instead of returning, so this runs on the worker's own thread before it
    // ends.
    ImageCodec::releaseThreadState();
}

size_t TextureCache::readyAsyncCount() const {
    std::lock_guard lock(mutex_);
    return decoded_.size();
}

void TextureCache::handOver() {
    // The budget is per frame, however many decoders posted during it.
    Director* director = Director::instanceIfAny();
    const uint64_t frame = director ? director->getFrameCount() : 0;
    // budgetFrame_ starts at the largest value, so frame 0 also counts as a new frame.
    if (frame != budgetFrame_) {
        budgetFrame_ = frame;
        frameSpent_ = 0;
        frameDelivered_ = 0;
    }
    for (;;) {
        // Tested before each delivery, so the last one may overrun: with a budget of 12 ms and
        // completions of 5 ms, three are delivered (15 ms).
        if (frameDelivered_ > 0 && frameSpent_ >= budget_) {
            // Ready ones left over go next frame (work posted while draining runs then).
            bool more;
            {
                std::lock_guard lock(mutex_);
                more = decoded_.count(nextDelivery_) > 0;
            }
            // One waiting hand-over is enough, however many workers post after the budget is
            // spent.
            if (more && !carriedOver_) {
                carriedOver_ = true;
                std::weak_ptr<bool> alive = alive_;
                MainThreadQueue::instance().post([this, alive] {
                    auto flag = alive.lock();
                    if (!flag || !*flag) return;
                    carriedOver_ = false;
                    handOver();
                });
            }
            return;
        }
        Decoded done;
        {
            std::lock_guard lock(mutex_);
            auto it = decoded_.find(nextDelivery_);
            // The next in order is still being decoded; its worker's own post calls this again.
            if (it == decoded_.end()) return;
            done = std::move(it->second);
            decoded_.erase(it);
        }
        ++nextDelivery_;
        const double start = secondsNow();
        ++frameDelivered_;
        --pending_;
        std::weak_ptr<bool> alive = alive_;
        Texture* t = insertDecoded(done.job.name, std::move(done.image), done.job.path, done.error);
        // Holds the texture through the callback, even if the callback removes it from the cache.
        // The lock is already released, so the callback may also request more loads.
        RefPtr<Texture> keep(t);
        if (done.job.callback) done.job.callback(t);
        // The callback may have dropped the cache (tests, a restart).
        auto flag = alive.lock();
        if (!flag || !*flag) return;
        frameSpent_ += secondsNow() - start;
        if (budget_ <= 0) frameSpent_ = 1;
    }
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

// Stops at the first match; a texture kept under two names stays under the other.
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
        // A count of 1 is the map's own reference.
        if (it->second->refCount() == 1) {
            it = textures_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

size_t TextureCache::letGoIdle(uint64_t frame, uint64_t idleFrames) {
    size_t went = 0;
    // The entries stay in the map. The difference is unsigned, so frame must not lie before a
    // texture's last draw.
    for (auto& [name, texture] : textures_)
        if (frame - texture->lastDrawn() >= idleFrames && texture->letGo()) ++went;
    return went;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace engine
