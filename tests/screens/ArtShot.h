#pragma once
// Where the art screenshots go: PNG files in the folder that MORA_ART_SCREENS names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/render/SpriteFrameCache.h"
#include "src/moraFilename.h"
#include "tests/support/HeadlessRender.h"

namespace artshots {

inline std::string shotPath(const std::string& name) {
    const char* dir = std::getenv("MORA_ART_SCREENS");
    std::filesystem::path out = dir && *dir ? dir : "art-screens";
    std::filesystem::create_directories(out);
    return (out / (name + ".png")).string();
}

inline void save(engine::test::HeadlessRender& render, const std::string& name) {
    render.capture();
    EXPECT_TRUE(render.savePng(shotPath(name))) << name;
}

// What the loading scene leaves in the frame cache before any screen of the game opens.
inline void loadSharedFrames() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (std::string_view base : mora::fileNamePng)
        frames->addSpriteFramesWithFile(std::string(base) + ".plist", std::string(base) + ".png");
}

// A role record with some of its fields changed or added.
inline nlohmann::json withFields(nlohmann::json role, const nlohmann::json& fields) {
    for (const auto& [key, value] : fields.items()) role[key] = value;
    return role;
}

// A screen's test fixture turned into a shot bench: the shared frames loaded once the
// fixture has set its search paths, and shot() writing the frame after the next step.
template <class Fixture>
class Bench : public Fixture {
protected:
    Bench() { loadSharedFrames(); }
    void shot(const std::string& name) {
        this->app.step();
        save(render, name);
    }
    engine::test::HeadlessRender render;
};

}  // namespace artshots
