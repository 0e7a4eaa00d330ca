/*
 * Turns the JSON of named timelines into checked sets, ties a set to a node, and plays a timeline
 * by name on that node. parseSet reads timelines, tracks and keys in turn, and each level adds its
 * place to the error text, as in "timeline 'x' track #0 key #2". attach records the set in a table
 * shared by all nodes, where find and namesOf look it up. play wraps the timeline found in an
 * action and runs it on the node.
 */
#include "engine/ui/Timeline.h"

#include <algorithm>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/ActionInterval.h"
#include "engine/ui/LayoutProps.h"
#include "engine/ui/TimelineAction.h"

namespace engine::ui {
namespace {

using json = nlohmann::json;

// A timeline longer than this is a typing error, not an animation.
constexpr float kLongestTimeline = 3600;

// The table is keyed by a bare address, which a new node can take over once the old one is gone;
// the weak pointer tells the two apart. The set is shared, so several nodes can carry the same
// parsed data.
struct Carried {
    WeakPtr<Node> node;
    std::shared_ptr<const Timeline::Set> set;
};

// Loaded roots that carry timelines; entries of nodes gone are pruned as new ones arrive.
std::unordered_map<const Node*, Carried>& carriers() {
    static std::unordered_map<const Node*, Carried> c;
    return c;
}

// These names must match the choices listed in readTimeline, because the lookup there uses at(),
// which throws for a name missing here. A new property also needs a case in readKey.
const std::unordered_map<std::string, Timeline::Property>& properties() {
    static const std::unordered_map<std::string, Timeline::Property> p = {
        {"frame", Timeline::Property::Frame},       {"visible", Timeline::Property::Visible},
        {"opacity", Timeline::Property::Opacity},   {"scale", Timeline::Property::Scale},
        {"rotation", Timeline::Property::Rotation}, {"position", Timeline::Property::Position}};
    return p;
}

// Reads one key, whose time must lie between 0 and the duration of its timeline. The property
// decides the type of the value and where it goes: a frame name into frame, a position into x and
// y, and the others into x alone, with visibility as 1 or 0.
Timeline::Key readKey(const json& j, Timeline::Property property, float duration,
                      const std::string& where) {
    if (!j.is_object())
        throw LayoutError(where + ": a key must be {\"time\": ..., \"value\": ...}");
    LayoutProps p(j, where);
    // Unknown names are refused, so a misspelt "time" is reported by its own name and not just as
    // a missing one.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "time" && it.key() != "value")
            p.fail(it.key(), "is not a key property (time, value)");
    Timeline::Key key;
    std::optional<float> time = p.number("time", 0, duration);
    if (!time) p.fail("time", "is required");
    key.time = *time;
    // Checked once for all properties, because the cases below dereference the value they read
    // without testing it.
    if (!p.has("value")) p.fail("value", "is required");
    switch (property) {
        case Timeline::Property::Frame:
            key.frame = *p.string("value");
            break;
        case Timeline::Property::Visible:
            key.x = *p.boolean("value") ? 1.f : 0.f;
            break;
        case Timeline::Property::Opacity:
            key.x = float(*p.integer("value", 0, 255));
            break;
        case Timeline::Property::Scale:
        case Timeline::Property::Rotation:
            key.x = *p.number("value");
            break;
        case Timeline::Property::Position: {
            Vec2 v = *p.vec2("value");
            key.x = v.x;
            key.y = v.y;
            break;
        }
    }
    return key;
}

Timeline readTimeline(const json& j, const std::string& where) {
    if (!j.is_object())
        throw LayoutError(where + ": must be {\"duration\": ..., \"tracks\": [...]}");
    LayoutProps p(j, where);
    // A "comment" is accepted here and ignored; tracks and keys do not allow one.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "duration" && it.key() != "tracks" && it.key() != "comment")
            p.fail(it.key(), "is not a timeline property (duration, tracks)");
    Timeline timeline;
    std::optional<float> duration = p.number("duration", 0, kLongestTimeline);
    // The range given to number includes 0, so a zero duration has to be refused separately.
    if (!duration || *duration <= 0) p.fail("duration", "must be a number of seconds above 0");
    timeline.duration = *duration;
    // The has() test must come first, since indexing a const json object with a missing key is
    // undefined. An empty list of tracks is accepted, unlike an empty list of keys.
    if (!p.has("tracks") || !j["tracks"].is_array()) p.fail("tracks", "must be a list of tracks");
    const json& tracks = j["tracks"];
    for (size_t i = 0; i < tracks.size(); ++i) {
        std::string at = where + " track #" + std::to_string(i);
        if (!tracks[i].is_object()) throw LayoutError(at + ": a track must be an object");
        LayoutProps t(tracks[i], at);
        for (auto it = tracks[i].begin(); it != tracks[i].end(); ++it)
            if (it.key() != "node" && it.key() != "property" && it.key() != "keys")
                t.fail(it.key(), "is not a track property (node, property, keys)");
        Timeline::Track track;
        track.node = t.string("node").value_or("");
        std::optional<std::string> property =
            t.choice("property", {"frame", "visible", "opacity", "scale", "rotation", "position"});
        if (!property) t.fail("property", "is required");
        track.property = properties().at(*property);
        if (!t.has("keys") || !tracks[i]["keys"].is_array() || tracks[i]["keys"].empty())
            t.fail("keys", "must be a list of at least one key");
        const json& keys = tracks[i]["keys"];
        for (size_t k = 0; k < keys.size(); ++k)
            track.keys.push_back(readKey(keys[k], track.property, timeline.duration,
                                         at + " key #" + std::to_string(k)));
        // Keys may be written in any order. Those with equal times keep their order from the file:
        // times 1, 0.5, 1 become 0.5 and then the two at 1 as written.
        std::stable_sort(
            track.keys.begin(), track.keys.end(),
            [](const Timeline::Key& a, const Timeline::Key& b) { return a.time < b.time; });
        timeline.tracks.push_back(std::move(track));
    }
    return timeline;
}

}  // namespace

// The first error throws, so a file with one bad timeline gives no set at all.
std::shared_ptr<const Timeline::Set> Timeline::parseSet(const json& timelines,
                                                        const std::string& file) {
    if (!timelines.is_object())
        throw LayoutError(file + ": 'timelines' must be an object of named timelines");
    auto set = std::make_shared<Set>();
    for (auto it = timelines.begin(); it != timelines.end(); ++it)
        (*set)[it.key()] = readTimeline(*it, file + ": timeline '" + it.key() + "'");
    return set;
}

// Replaces the set the node had before. The set must not be null, as the lookups dereference it.
void Timeline::attach(Node* node, std::shared_ptr<const Set> set) {
    auto& c = carriers();
    static size_t pruneAt = 256;
    if (c.size() >= pruneAt) {
        std::erase_if(c, [](const auto& kv) { return !kv.second.node; });
        // The next pruning waits until the table has doubled, which keeps its cost small per call:
        // 200 survivors give a threshold of 400, 100 give 256.
        pruneAt = std::max<size_t>(256, c.size() * 2);
    }
    c[node] = Carried{node, std::move(set)};
}

const Timeline* Timeline::find(const Node* node, const std::string& name) {
    auto it = carriers().find(node);
    // An entry whose node has died, even if its address is in use again, counts as not found.
    if (it == carriers().end() || it->second.node.get() != node) return nullptr;
    auto t = it->second.set->find(name);
    return t == it->second.set->end() ? nullptr : &t->second;
}

std::vector<std::string> Timeline::namesOf(const Node* node) {
    std::vector<std::string> names;
    auto it = carriers().find(node);
    if (it == carriers().end() || it->second.node.get() != node) return names;
    for (const auto& [name, timeline] : *it->second.set) names.push_back(name);
    return names;
}

// Returns false for a null node or an unknown name, and nothing is run then. It does not itself
// stop a timeline already playing on the node.
bool Timeline::play(Node* node, const std::string& name, bool loop) {
    const Timeline* timeline = node ? find(node, name) : nullptr;
    if (!timeline) return false;
    RefPtr<TimelineAction> pass = TimelineAction::create(*timeline);
    if (loop)
        node->runAction(RepeatForever::create(pass.get()).get());
    else
        node->runAction(pass.get());
    return true;
}

}  // namespace engine::ui
