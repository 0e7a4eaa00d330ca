/*
 * Maps names to shared SpriteFrame objects and remembers which frame lists were read. The file and
 * data overloads end in addFrames once the list text has been parsed, and a list that cannot be
 * read or parsed leaves both tables as they were. Each frame made from a list carries that list's
 * name as its source file, and removal by list and the cleanup of loadedFiles_ rest on that field.
 */
#include "engine/render/SpriteFrameCache.h"

#include <algorithm>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/AtlasPlist.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
SpriteFrameCache* s_frames = nullptr;

// Keeps the trailing slash so a file name can be appended directly: "ui/a.plist" gives "ui/", and
// a path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_frames) s_frames = new SpriteFrameCache();
    return s_frames;
}

void SpriteFrameCache::destroyInstance() {
    delete s_frames;
    s_frames = nullptr;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName,
                                               const std::string& textureName) {
    Texture* texture = TextureCache::getInstance()->addImage(textureName);
    return addSpriteFramesWithFile(plistName, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, Texture* texture) {
    std::optional<std::string> text = FileUtils::getInstance()->getStringFromFile(plistName);
    if (!text) {
        logOnce("plist:" + plistName, "sprite frames: frame list '%s' not found",
                plistName.c_str());
        return false;
    }
    return addSpriteFramesWithData(*text, plistName, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    std::optional<std::string> text = FileUtils::getInstance()->getStringFromFile(plistName);
    if (!text) {
        logOnce("plist:" + plistName, "sprite frames: frame list '%s' not found",
                plistName.c_str());
        return false;
    }
    std::string error;
    std::optional<AtlasPlist> plist = parseAtlasPlist(*text, &error);
    if (!plist) {
        log("sprite frames: cannot read frame list '%s': %s", plistName.c_str(), error.c_str());
        return false;
    }
    // The list's metadata names the texture relative to the list's own directory; without it,
    // "ui/a.plist" falls back to "ui/a.png".
    std::string textureName;
    if (!plist->textureFileName.empty())
        textureName = directoryOf(plistName) + plist->textureFileName;
    else
        textureName = plistName.substr(0, plistName.rfind('.')) + ".png";
    addFrames(*plist, plistName, TextureCache::getInstance()->addImage(textureName));
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& plistText,
                                               const std::string& plistName, Texture* texture) {
    std::string error;
    std::optional<AtlasPlist> plist = parseAtlasPlist(plistText, &error);
    if (!plist) {
        log("sprite frames: cannot read frame list '%s': %s", plistName.c_str(), error.c_str());
        return false;
    }
    addFrames(*plist, plistName, texture);
    return true;
}

void SpriteFrameCache::addFrames(const AtlasPlist& plist, const std::string& plistName,
                                 Texture* texture) {
    for (const std::string& w : plist.warnings)
        log("sprite frames: '%s': skipped %s", plistName.c_str(), w.c_str());
    float tw = texture ? float(texture->getPixelsWide()) : 0;
    float th = texture ? float(texture->getPixelsHigh()) : 0;
    for (const AtlasFrameDef& def : plist.frames) {
        Rect r = def.rect;
        if (texture) {
            // The area the frame occupies in the atlas; a rotated frame lies on its side.
            float w = def.rotated ? r.size.height : r.size.width;
            float h = def.rotated ? r.size.width : r.size.height;
            // A 100x40 frame stored rotated takes 40x100 pixels, so at (0, 450) in a 512x512
            // texture it reaches down to 550 and is skipped.
            if (r.origin.x + w > tw || r.origin.y + h > th) {
                log("sprite frames: '%s': frame '%s' lies outside its %gx%g texture, skipped",
                    plistName.c_str(), def.name.c_str(), tw, th);
                continue;
            }
        }
        RefPtr<SpriteFrame> f =
            SpriteFrame::create(texture, r, def.rotated, def.offset, def.originalSize, def.scale);
        f->setName(def.name);
        f->setSourceFile(plistName);
        frames_[def.name] = f;
    }
    for (const auto& [alias, name] : plist.aliases) {
        auto it = frames_.find(name);
        // The name may belong to an earlier list when this list's own frame was skipped; the
        // source check keeps the alias from binding to that foreign frame.
        if (it != frames_.end() && it->second->getSourceFile() == plistName)
            frames_[alias] = it->second;
    }
    loadedFiles_.insert(plistName);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistName) const {
    return loadedFiles_.count(plistName) > 0;
}

// A name already on the frame is kept, so the key here can differ from getName; an entry already
// under the key is replaced.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    if (frame->getName().empty()) frame->setName(name);
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

// Aliases go with their frame, because they share the object and so its source file.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName) {
    std::erase_if(frames_, [&](const auto& kv) { return kv.second->getSourceFile() == plistName; });
    loadedFiles_.erase(plistName);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

// A frame is unused when its reference count equals the number of entries pointing at it. With one
// name and one alias, a count of 2 means only the cache holds it; a sprite showing it makes 3, and
// both entries stay.
size_t SpriteFrameCache::removeUnusedSpriteFrames() {
    // Aliases share one frame object; count the cache's own references first.
    std::unordered_map<SpriteFrame*, int> held;
    for (const auto& kv : frames_) ++held[kv.second.get()];
    std::unordered_set<SpriteFrame*> unused;
    for (const auto& [frame, count] : held)
        if (frame->refCount() == count) unused.insert(frame);
    size_t removed =
        std::erase_if(frames_, [&](const auto& kv) { return unused.count(kv.second.get()) > 0; });
    // A list with no frame left stops counting as loaded, so isSpriteFramesWithFileLoaded returns
    // false for it. A list with even one frame left still counts, though others of its frames may
    // be gone.
    std::unordered_set<std::string> stillUsed;
    for (const auto& kv : frames_) stillUsed.insert(kv.second->getSourceFile());
    std::erase_if(loadedFiles_, [&](const std::string& f) { return !stillUsed.count(f); });
    return removed;
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    loadedFiles_.clear();
}

}  // namespace engine
