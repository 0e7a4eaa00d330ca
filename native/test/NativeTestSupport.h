#pragma once
// Shared bits of the native layer's tests: a headless app with the native singletons reset
// around each test, event recording, and answers applied straight from wire text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "native/net/TranscodingSend.h"
#include "native/net/WireAnswer.h"
#include "native/sdk/SdkApi.h"
#include "native/store/GlobalData.h"
#include "tests/support/FakeServer.h"
#include "tests/support/TestApp.h"

namespace mora::test {

inline void resetNativeSingletons() {
    TranscodingSend::destroyInstance();
    SdkApi::destroyInstance();
    GlobalData::destroyInstance();
}

class NativeTest : public ::testing::Test {
protected:
    NativeTest() {
        static bool registered = false;
        if (!registered) {
            engine::test::TestApp::addGlobalReset(resetNativeSingletons);
            registered = true;
        }
        resetNativeSingletons();
    }

    engine::EventDispatcher& dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    GlobalData* store() { return GlobalData::getInstance(); }

    // Records the names of the events dispatched, with what the store said at that moment.
    void record(const std::vector<std::string>& names) {
        for (const auto& name : names) {
            dispatcher().addCustomListener(name, [this, name](const engine::EventCustom& e) {
                seen.push_back(name);
                messages.push_back(GlobalData::getInstance()->getMessage(name));
                if (e.payload) tags.push_back(*e.payload);
            });
        }
    }

    // Parses and applies an answer as the main thread would; fails the test when the text
    // is refused.
    void apply(const Json& answer) {
        Json a = answer;
        if (!a.contains("seq")) a["seq"] = 0;
        std::string error;
        auto parsed = WireAnswer::parse(a.dump(), &error);
        ASSERT_TRUE(parsed) << error;
        parsed->apply();
    }

    engine::test::TestApp app;
    std::vector<std::string> seen;
    std::vector<std::string> messages;
    std::vector<int> tags;
};

}  // namespace mora::test
