/*
 * Plays a timeline by sampling its keys. Starting the action resolves every track to a node once,
 * into a list that runs parallel to the tracks; each update then turns the progress into timeline
 * time and applies track and node of the same index. So the start must come before the first
 * update. No values carry over between updates, since each is worked out from the keys alone.
 */
#include "engine/ui/TimelineAction.h"

#include "engine/core/FrameDisplay.h"
#include "engine/core/Node.h"

namespace engine::ui {
namespace {

// The key in force at `time` for steps, and the pair around it for lines.
void apply(Node* node, const Timeline::Track& track, float time) {
    const auto& keys = track.keys;
    // Index of the first key later than the time. With keys at 0, 1 and 3 and time 2 it is 2, so
    // the pair is the keys at 1 and 3 and f is 0.5.
    size_t next = 0;
    while (next < keys.size() && keys[next].time <= time) ++next;
    // Outside the keyed range both ends fall on the same key, which holds its value. The track
    // needs at least one key.
    const Timeline::Key& before = keys[next == 0 ? 0 : next - 1];
    const Timeline::Key& after = keys[next < keys.size() ? next : keys.size() - 1];
    float f = 0;
    if (next > 0 && next < keys.size() && after.time > before.time)
        f = (time - before.time) / (after.time - before.time);
    auto line = [f](float a, float b) { return a + (b - a) * f; };
    switch (track.property) {
        case Timeline::Property::Frame:
            if (auto* display = dynamic_cast<FrameDisplay*>(node))
                if (display->getDisplayFrameName() != before.frame)
                    display->setDisplayFrameName(before.frame);
            break;
        case Timeline::Property::Visible:
            node->setVisible(before.x != 0);
            break;
        case Timeline::Property::Opacity:
            // The cast truncates, so the added half rounds to the nearest step: 127.6 becomes 128.
            node->setOpacity(static_cast<uint8_t>(line(before.x, after.x) + 0.5f));
            break;
        case Timeline::Property::Scale:
            node->setScale(line(before.x, after.x));
            break;
        case Timeline::Property::Rotation:
            node->setRotation(line(before.x, after.x));
            break;
        case Timeline::Property::Position:
            node->setPosition(line(before.x, after.x), line(before.y, after.y));
            break;
    }
}

}  // namespace

RefPtr<TimelineAction> TimelineAction::create(const Timeline& timeline) {
    return RefPtr<TimelineAction>(new TimelineAction(timeline));
}

void TimelineAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    nodes_.clear();
    for (const Timeline::Track& track : timeline_.tracks)
        nodes_.emplace_back(track.node.empty() ? target : target->findDeep(track.node));
    // Shows the opening state at once.
    update(0);
}

void TimelineAction::update(float t) {
    const float time = t * timeline_.duration;
    for (size_t i = 0; i < timeline_.tracks.size(); ++i)
        if (Node* node = nodes_[i].get()) apply(node, timeline_.tracks[i], time);
}

}  // namespace engine::ui
