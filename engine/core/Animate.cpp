/*
 * Plays a list of frame names by turning the action's progress into an index and telling the
 * display only when that index changes. Starting finds the target's FrameDisplay side and saves
 * its current frame if it must come back; stopping puts that frame back, while detaching lets go
 * without calling the target.
 */
#include "engine/core/Animate.h"

#include <algorithm>

#include "engine/core/FrameDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

RefPtr<Animate> Animate::create(std::vector<std::string> frameNames, float delayPerFrame,
                                bool restoreOriginalFrame) {
    return RefPtr<Animate>(new Animate(std::move(frameNames), delayPerFrame, restoreOriginalFrame));
}

// The base is built first, so the size is read before the list is moved away. A negative delay
// counts as 0.
Animate::Animate(std::vector<std::string> frames, float delay, bool restore)
    : ActionInterval(static_cast<float>(frames.size()) * std::max(0.f, delay)),
      frames_(std::move(frames)),
      delay_(std::max(0.f, delay)),
      restore_(restore) {}

Action* Animate::reverseImpl() const {
    return new Animate(std::vector<std::string>(frames_.rbegin(), frames_.rend()), delay_,
                       restore_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    display_ = dynamic_cast<FrameDisplay*>(target);
    if (!display_) log("Animate: node '%s' cannot show frames", target->getName().c_str());
    original_ = display_ && restore_ ? display_->getDisplayFrameName() : std::string();
    // No index equals -1, so a restarted animation shows its first frame again.
    shown_ = -1;
    // The first frame is up from the moment the animation starts.
    update(0);
}

void Animate::update(float t) {
    if (!display_ || frames_.empty()) return;
    // Frame i is shown from i * delay; the last one stays up to the end.
    int n = static_cast<int>(frames_.size());
    // With 4 frames, t = 0.5 gives 2.0001 and so index 2; the small addition keeps a product
    // rounded just under 2 from showing frame 1. At t = 1 the clamp turns 4 into 3.
    int index = std::clamp(static_cast<int>(t * static_cast<float>(n) + 1e-4f), 0, n - 1);
    if (index == shown_) return;
    shown_ = index;
    display_->setDisplayFrameName(frames_[static_cast<size_t>(index)]);
}

void Animate::stop() {
    if (target_ && display_ && restore_) display_->setDisplayFrameName(original_);
    display_ = nullptr;
    ActionInterval::stop();
}

void Animate::detach() {
    display_ = nullptr;
    ActionInterval::detach();
}

}  // namespace engine
