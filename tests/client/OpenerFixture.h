#pragma once
// A dialog's bench: a bare scene whose opener layer the dialog is added to, with layouts and
// generated art found as the entry point finds them.
#include <gtest/gtest.h>

#include "engine/core/FileUtils.h"
#include "engine/core/Node.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace mora::test {

class OpenerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->addSearchPath("res/");
        engine::test::HeadlessRender::useGeneratedAssets();
        scene = engine::Scene::create();
        opener = engine::Layer::create();
        scene->addChild(opener);
        app.run(scene);
    }

    engine::test::TestApp app;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<engine::Layer> opener;
};

}  // namespace mora::test
