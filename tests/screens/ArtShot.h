#pragma once
// Where the art screenshots go: PNG files in the folder that MORA_ART_SCREENS names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace artshots
