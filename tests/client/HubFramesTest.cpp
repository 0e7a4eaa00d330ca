// The hub drawn by the renderer that keeps its last frame and scales pictures once must look
// exactly as the hub drawn whole through SDL, frame after frame, while fights replay, toasts
// come and go and the loop animations and the breathing figure run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/Director.h"
#include "engine/platform/SdlRenderer.h"
#include "tests/support/BusyHub.h"

namespace {

using mora::test::BusyHub;

TEST(HubFrames, DrawingOnlyWhatChangedGivesTheWholeFramesPixels) {
    BusyHub hub(1);
    auto* kept = dynamic_cast<engine::SdlRenderer*>(&hub.render().renderer());
    ASSERT_NE(kept, nullptr);
    auto whole = engine::SdlRenderer::createHeadless(1152, 768);
    ASSERT_NE(whole, nullptr);
    whole->setRetainedFrames(false);
    whole->setScaledCopies(false);
    whole->setOwnBlits(false);
    whole->setViewGeometry(kept->getViewGeometry());

    int partial = 0, fightsSeen = 0;
    for (int frame = 0; frame < 600; ++frame) {
        hub.frame();
        if (kept->lastRedrawnPixels() < 1152 * 768) ++partial;
        engine::Image a = kept->readPixels();
        whole->renderScene(engine::Director::getInstance()->getRunningScene());
        engine::Image b = whole->readPixels();
        ASSERT_EQ(a.pixels.size(), b.pixels.size());
        if (a.pixels != b.pixels) {
            size_t at = 0;
            while (a.pixels[at] == b.pixels[at]) ++at;
            FAIL() << "frame " << frame << " differs first at pixel (" << (at / 4) % 1152 << ", "
                   << (at / 4) / 1152 << ")";
        }
        fightsSeen = hub.fights();
    }
    // The comparison means something only if frames were drawn in part and fights went on.
    EXPECT_GT(partial, 500);
    EXPECT_GE(fightsSeen, 2);
}

}  // namespace
