#pragma once
// Sprite frames by name, filled from atlas frame lists. A frame name that a later frame list
// also defines is taken over by that list; removing a list drops only the frames it still owns.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

struct AtlasPlist;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Reads the frame list and binds its frames to the texture of that name (loaded through
    // the texture cache when not there yet). False when the list cannot be read (logged);
    // frames of a texture that cannot be loaded still exist and draw as placeholders.
    bool addSpriteFramesWithFile(const std::string& plistName, const std::string& textureName);
    bool addSpriteFramesWithFile(const std::string& plistName, Texture* texture);
    // Texture named by the list's metadata, or the list's name with ".png".
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Parses the list text directly (the name is used for logs and removal).
    bool addSpriteFramesWithData(const std::string& plistText, const std::string& plistName,
                                 Texture* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plistName) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no loaded frame list has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFramesFromFile(const std::string& plistName);
    void removeSpriteFrameByName(const std::string& name);
    // Drops frames nothing but the cache holds; returns how many went.
    size_t removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    void addFrames(const AtlasPlist& plist, const std::string& plistName, Texture* texture);
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_set<std::string> loadedFiles_;
};

}  // namespace engine
