#pragma once
// The hub at play: the idle battle replaying behind it, badges and loop animations running
// and a toast kept on screen, against a scripted server that answers every fight at once
// with a fight of the given length. The hub benchmarks measure it; the frame tests draw it.
#include <cstddef>

#include "engine/core/Ref.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HeadlessRender.h"
#include "tests/support/TestApp.h"

namespace mora {
class MainScene;
}

namespace mora::test {

class BusyHub {
public:
    // rounds: the length of every fight the server hands out.
    explicit BusyHub(int rounds);
    ~BusyHub();
    BusyHub(const BusyHub&) = delete;
    BusyHub& operator=(const BusyHub&) = delete;

    // One frame, with a toast kept on screen.
    void frame();
    size_t logLines() const;
    int fights() const { return fights_; }
    void keepRequestsShort() { server_.clearRequests(); }
    engine::test::HeadlessRender& render() { return render_; }
    engine::test::TestApp& app() { return app_; }

private:
    engine::test::TestApp app_;
    engine::test::HeadlessRender render_{1152, 768};
    FakeServer server_;
    engine::RefPtr<MainScene> hub_;
    int rounds_;
    int fights_ = 0;
    int gold_ = 5000;
    int exp_ = 0;
};

}  // namespace mora::test
