#pragma once
// Named timeline animations of a layout file ("timelines" beside "root"): each a duration and
// tracks that key one property of a node of the layout over time. The loaded root of the
// file (also where another layout includes it) carries them; play() runs one on that node
// as an action, once or in a loop, so stopAllActions() ends it with the node's other
// actions. The format is described in docs/layout-format.md.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Node.h"

namespace engine::ui {

class Timeline {
public:
    enum class Property { Frame, Visible, Opacity, Scale, Rotation, Position };
    struct Key {
        float time = 0;
        // Numbers (x, y for a position; 0 or 1 for visibility) or a frame name.
        float x = 0, y = 0;
        std::string frame;
    };
    struct Track {
        std::string node;  // a name below the animated node; empty: the node itself
        Property property = Property::Frame;
        std::vector<Key> keys;  // by time
    };
    using Set = std::map<std::string, Timeline>;

    float duration = 0;
    std::vector<Track> tracks;

    // The document's "timelines" object; a LayoutError names the file, the timeline and the
    // entry at fault.
    static std::shared_ptr<const Set> parseSet(const nlohmann::json& timelines,
                                               const std::string& file);
    // What the layout reader hands a loaded root.
    static void attach(Node* node, std::shared_ptr<const Set> set);
    // The node's timeline of that name; null when it has none.
    static const Timeline* find(const Node* node, const std::string& name);
    static std::vector<std::string> namesOf(const Node* node);
    // Runs the timeline on the node, once or over and over; false, running nothing, when the
    // node has no timeline of that name.
    static bool play(Node* node, const std::string& name, bool loop);
};

}  // namespace engine::ui
