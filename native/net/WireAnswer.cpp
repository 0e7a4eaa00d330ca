/*
 * Reads one server line into a checked answer and later plays it into the game. parse() only
 * collects, so a line that fails half-way has applied none of its changes. apply() hands the raw
 * line to the NetRecv callback first, then runs the collected changes on the store, and dispatches
 * events once all of them are in.
 */
#include "native/net/WireAnswer.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "native/net/NativeGlobals.h"
#include "native/store/GlobalData.h"

namespace mora {
namespace {

// Lets each check in parse() be a single return statement; callers that want no reason pass null.
std::optional<WireAnswer> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<WireAnswer> WireAnswer::parse(std::string_view line, std::string* error) {
    if (line.size() > kMaxLineBytes) return fail(error, "line longer than 1 MiB");
    // Both limits are tested on the raw text, before a tree is built from it. A depth of 64
    // passes, 65 fails.
    if (JsonRead::nestingDepth(line) > kMaxDepth) return fail(error, "nested too deeply");
    // The false turns exceptions off: malformed text gives a discarded value, tested next.
    Json root = Json::parse(line.begin(), line.end(), nullptr, false);
    if (root.is_discarded()) return fail(error, "not JSON");
    if (!root.is_object()) return fail(error, "not an object");

    WireAnswer answer;
    auto seq = root.find("seq");
    if (seq == root.end() || !JsonRead::asInt(*seq)) return fail(error, "no integer seq");
    answer.seq_ = *JsonRead::asInt(*seq);
    if (!JsonRead::field(root, "code", answer.code_)) return fail(error, "bad code");

    // A missing list is fine, but "changes":null is refused, because null is not an array.
    if (auto changes = root.find("changes"); changes != root.end()) {
        if (!changes->is_array()) return fail(error, "changes is not an array");
        for (auto& c : *changes) {
            if (!c.is_object()) return fail(error, "change is not an object");
            auto kind = c.find("kind");
            auto value = c.find("value");
            if (kind == c.end() || !kind->is_string() || value == c.end()) {
                return fail(error, "change without kind or value");
            }
            StoreChanges::Change change;
            const std::string kindName = kind->get<std::string>();
            // An unknown kind costs just that entry, while an invalid value rejects the whole
            // answer with the changes collected so far. The value is moved out of root, so the
            // loop variable cannot be const.
            switch (StoreChanges::read(kindName, std::move(*value), change)) {
                case StoreChanges::Result::Ok:
                    answer.changes_.push_back(std::move(change));
                    break;
                case StoreChanges::Result::UnknownKind:
                    engine::log("wire: unknown change kind \"%s\" skipped", kindName.c_str());
                    break;
                case StoreChanges::Result::Invalid:
                    return fail(error, "bad value for change \"" + kindName + "\"");
            }
        }
    }

    if (auto events = root.find("events"); events != root.end()) {
        if (!events->is_array()) return fail(error, "events is not an array");
        for (const auto& e : *events) {
            Event event;
            if (!e.is_object() || !JsonRead::field(e, "name", event.name) || event.name.empty()) {
                return fail(error, "event without a name");
            }
            // A number is turned into text, so 3001 is kept as "3001".
            if (auto m = e.find("message"); m != e.end()) {
                if (m->is_string()) {
                    event.message = m->get<std::string>();
                } else if (auto i = JsonRead::asInt(*m)) {
                    event.message = std::to_string(*i);
                } else {
                    return fail(error, "bad event message");
                }
            }
            if (!JsonRead::field(e, "tag", event.tag)) return fail(error, "bad event tag");
            answer.events_.push_back(std::move(event));
        }
    }
    answer.text_.assign(line.begin(), line.end());
    return answer;
}

void WireAnswer::apply() const {
    // Runs before the changes, so the receiver still sees the old store.
    callNetRecv(code_, text_);
    GlobalData* store = GlobalData::getInstance();
    bool oldTaken = false;
    for (const auto& change : changes_) {
        // If two changes take a role value from 10 to 20 to 30, the old role keeps 10; cloning
        // each time would leave 20.
        if (change.touchesRole && !oldTaken) {
            store->oldRole_ = store->role_->clone();
            oldTaken = true;
        }
        change.apply(*store);
    }
    auto& dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // An event without a message sets an empty string, so no earlier text is left for its
    // listener.
    for (const auto& event : events_) {
        // A listener may drop the store (log-out), so it is looked up again for every event.
        GlobalData::getInstance()->setMessage(event.name, event.message.value_or(std::string()));
        // Presence is tested, not the value, so a tag of 0 is still passed on.
        if (event.tag) {
            dispatcher.dispatchCustom(event.name, *event.tag);
        } else {
            dispatcher.dispatchCustom(event.name);
        }
    }
}

}  // namespace mora
