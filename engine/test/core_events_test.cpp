/*
 * Checks the order in which the event dispatcher calls its listeners and what happens when
 * listeners change the list, or dispatch again, from inside a callback. Most tests register
 * callbacks that append a tag to the shared calls list, dispatch by name and compare the whole
 * list, so a missing, extra or misplaced call shows up alike.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "tests/support/TestApp.h"

using namespace engine;

namespace {

class EventsTest : public ::testing::Test {
protected:
    EventDispatcher& events() { return app.director()->getEventDispatcher(); }
    // Registers a listener that only logs its tag. The tag is captured by value because the
    // callback outlives this call.
    ListenerHandle record(const std::string& event, const std::string& tag, int priority = 1) {
        return events().addCustomListener(
            event, [this, tag](const EventCustom&) { calls.push_back(tag); }, priority);
    }

    test::TestApp app;
    std::vector<std::string> calls;
};

TEST_F(EventsTest, PriorityThenRegistrationOrder) {
    record("e", "p1-first", 1);
    record("e", "p0", 0);
    record("e", "p1-second", 1);
    record("e", "p-5", -5);
    record("other", "other");
    events().dispatchCustom("e");
    // Lower numbers run first, negative ones included; equal priorities keep their order of
    // registration, and "other" stays out.
    EXPECT_EQ(calls, (std::vector<std::string>{"p-5", "p0", "p1-first", "p1-second"}));
}

TEST_F(EventsTest, PayloadIsDeliveredOnlyWhenGiven) {
    std::vector<std::optional<int>> seen;
    events().addCustomListener("tagged", [&](const EventCustom& e) { seen.push_back(e.payload); });
    events().dispatchCustom("tagged", 7);
    // Without an argument the payload is an empty optional, which a listener can tell from a
    // payload of 0.
    events().dispatchCustom("tagged");
    events().dispatch(EventCustom{"tagged", -3});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], 7);
    EXPECT_FALSE(seen[1].has_value());
    EXPECT_EQ(seen[2], -3);
}

TEST_F(EventsTest, ListenerRemovedDuringDispatchIsNotCalledLater) {
    // Captured by reference, since the handle exists only after the callback that uses it has been
    // registered.
    ListenerHandle later = 0;
    events().addCustomListener("e", [&](const EventCustom&) {
        calls.push_back("remover");
        events().removeListener(later);
    });
    ListenerHandle self = 0;
    self = events().addCustomListener("e", [&](const EventCustom&) {
        calls.push_back("self");
        events().removeListener(self);
    });
    later = record("e", "later");
    events().dispatchCustom("e");
    // Now "remover" passes a handle that is already gone, which must do no harm.
    events().dispatchCustom("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "self", "remover"}));
    EXPECT_EQ(events().customListenerCount("e"), 1u);
}

TEST_F(EventsTest, ListenerAddedDuringDispatchWaitsForTheNextOne) {
    bool added = false;
    events().addCustomListener("e", [&](const EventCustom&) {
        calls.push_back("adder");
        // The flag limits this to one registration, as the second dispatch runs the callback
        // again.
        if (!added) {
            added = true;
            record("e", "new", -100);  // would be first if it joined this dispatch
        }
    });
    events().dispatchCustom("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"adder"}));
    events().dispatchCustom("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"adder", "new", "adder"}));
}

TEST_F(EventsTest, NestedDispatchRunsToCompletionFirst) {
    events().addCustomListener("outer", [&](const EventCustom&) {
        calls.push_back("outer-a");
        events().dispatchCustom("inner");
        calls.push_back("outer-a-done");
    });
    record("outer", "outer-b");
    record("inner", "inner");
    // Same event re-dispatched from its own listener, bounded.
    int depth = 0;
    events().addCustomListener("again", [&](const EventCustom&) {
        calls.push_back("again" + std::to_string(depth));
        // depth goes 0, 1, 2: the first two calls dispatch again and the third does not, which
        // gives again0 to again2.
        if (depth++ < 2) events().dispatchCustom("again");
    });
    events().dispatchCustom("outer");
    events().dispatchCustom("again");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer-a", "inner", "outer-a-done", "outer-b",
                                               "again0", "again1", "again2"}));
}

TEST_F(EventsTest, OwnersRemoveOnlyTheirHandlesAndRemoveAllClearsEveryKind) {
    ListenerHandle mine = record("e", "mine");
    record("e", "theirs");
    events().removeListener(mine);
    events().removeListener(mine);  // twice is harmless
    events().dispatchCustom("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"theirs"}));

    RefPtr<Scene> scene = Scene::create();
    app.run(scene);
    int touches = 0, keys = 0;
    TouchListener l;
    // The count is above 0 after the increment, so this would claim the touch if it were still
    // registered.
    l.onBegan = [&](Touch&) { return ++touches > 0; };
    ListenerHandle touch = events().addTouchListener(scene, std::move(l));
    ListenerHandle key = events().addKeyListener(scene, [&](KeyCode, bool) { ++keys; });
    events().removeAllListeners();
    events().dispatchCustom("e");
    app.touchAt({5, 5});
    app.back();
    // Still the single "theirs" from before, so the custom listener was cleared along with the
    // touch and key ones.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(keys, 0);
    EXPECT_FALSE(events().hasListener(touch));
    EXPECT_FALSE(events().hasListener(key));
}

TEST_F(EventsTest, RemoveAllDuringDispatchStopsTheRest) {
    events().addCustomListener("e", [&](const EventCustom&) {
        calls.push_back("first");
        // This also removes the listener whose callback is running, so the dispatcher has to cope
        // with losing its whole list in the middle of a pass.
        events().removeAllListeners();
    });
    record("e", "second");
    events().dispatchCustom("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

}  // namespace
