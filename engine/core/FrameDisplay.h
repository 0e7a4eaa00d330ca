#pragma once
// Anything that shows one named frame at a time (sprites); Animate drives it.
#include <string>

namespace engine {

class FrameDisplay {
public:
    virtual ~FrameDisplay() = default;
    virtual void setDisplayFrameName(const std::string& frameName) = 0;
    virtual std::string getDisplayFrameName() const = 0;
};

}  // namespace engine
