#pragma once
// One pass of a layout timeline on the node that carries it: at each step every track puts
// its property where the keys say (numbers in a straight line between two keys, frames and
// visibility from the last key passed). The tracks' nodes are looked up by name when the
// action starts; one that is missing, or gone meanwhile, is passed over.
#include <vector>

#include "engine/core/ActionBase.h"
#include "engine/core/Ref.h"
#include "engine/ui/Timeline.h"

namespace engine::ui {

class TimelineAction : public ActionInterval {
public:
    static RefPtr<TimelineAction> create(const Timeline& timeline);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    explicit TimelineAction(const Timeline& timeline)
        : ActionInterval(timeline.duration), timeline_(timeline) {}
    Action* cloneImpl() const override { return new TimelineAction(timeline_); }

private:
    Timeline timeline_;
    std::vector<WeakPtr<Node>> nodes_;  // one per track
};

}  // namespace engine::ui
