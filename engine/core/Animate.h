#pragma once
// Shows a list of frames one after the other on any FrameDisplay target (sprites), each
// for delayPerFrame seconds. Loop it with Repeat or RepeatForever. With
// restoreOriginalFrame the target gets back the frame it showed before, when it stops.
#include <string>
#include <vector>

#include "engine/core/ActionBase.h"

namespace engine {

class FrameDisplay;

class Animate : public ActionInterval {
public:
    static RefPtr<Animate> create(std::vector<std::string> frameNames, float delayPerFrame,
                                  bool restoreOriginalFrame = false);
    void startWithTarget(Node* target) override;
    void stop() override;
    void detach() override;
    void update(float t) override;

    const std::vector<std::string>& getFrameNames() const { return frames_; }
    float getDelayPerFrame() const { return delay_; }

protected:
    Animate(std::vector<std::string> frames, float delay, bool restore);
    Action* cloneImpl() const override { return new Animate(frames_, delay_, restore_); }
    Action* reverseImpl() const override;

private:
    std::vector<std::string> frames_;
    float delay_;
    bool restore_;
    FrameDisplay* display_ = nullptr;
    std::string original_;
    int shown_ = -1;
};

}  // namespace engine
