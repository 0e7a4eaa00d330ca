#pragma once
// A hub-based shot bench: the hub's fixture of a feature (HubFixture or one built on it) with
// the frames the login road leaves in the caches, the toasts' atlas too, and taps that must
// find their widget.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/SpriteFrameCache.h"
#include "tests/screens/ArtShot.h"

namespace artshots {

template <class Base>
class ShotFixture : public Bench<Base> {
protected:
    ShotFixture() {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/package/tools.plist",
                                                                         "ui/package/tools.png");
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
};

}  // namespace artshots
