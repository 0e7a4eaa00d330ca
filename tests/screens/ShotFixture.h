#pragma once
// A hub-based test fixture that also takes screenshots: the hub's fixture of a feature
// (HubFixture or one built on it) with the frames the login road leaves in the caches, a
// renderer, a shot that steps a frame first and a tap that must find its widget.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/render/SpriteFrameCache.h"
#include "src/moraFilename.h"
#include "tests/screens/ArtShot.h"
#include "tests/support/HeadlessRender.h"

namespace artshots {

template <class Base>
class ShotFixture : public Base {
protected:
    ShotFixture() {
        // The toasts' atlas and the loading scene's files, as after a login.
        auto* frames = engine::SpriteFrameCache::getInstance();
        frames->addSpriteFramesWithFile("ui/package/tools.plist", "ui/package/tools.png");
        for (std::string_view base : mora::fileNamePng)
            frames->addSpriteFramesWithFile(std::string(base) + ".plist",
                                            std::string(base) + ".png");
    }

    void shot(const std::string& name) {
        this->app.step();
        save(render, name);
    }
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(root) << name;
        ASSERT_TRUE(this->app.tapIn(root, name)) << name;
        this->app.step();
    }
    void tapNode(engine::Node* node) {
        ASSERT_TRUE(node);
        this->app.touchAt(engine::test::TestApp::centreOf(node));
        this->app.step();
    }

    engine::test::HeadlessRender render;
};

}  // namespace artshots
