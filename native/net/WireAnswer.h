#pragma once
// One answer or push of the server, as one line of the wire. parse() checks everything and
// may run on any thread; apply() runs on the main thread: the store changes first (with the
// old-role copy taken before the first role change), then the events in order, each event's
// message set just before its dispatch.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/store/StoreChanges.h"

namespace mora {

class WireAnswer {
public:
    static constexpr size_t kMaxLineBytes = 1 << 20;
    static constexpr int kMaxDepth = 64;

    struct Event {
        std::string name;
        std::optional<std::string> message;
        std::optional<int> tag;
    };

    // nullopt (with the reason in *error) when the line is not a usable answer. Safe on any
    // input; the entry point for fuzzing.
    static std::optional<WireAnswer> parse(std::string_view line, std::string* error = nullptr);

    void apply() const;

    int seq() const { return seq_; }
    // Protocol code of the package request answered (0 for named requests and pushes).
    int code() const { return code_; }
    const std::vector<StoreChanges::Change>& changes() const { return changes_; }
    const std::vector<Event>& events() const { return events_; }
    const std::string& text() const { return text_; }

private:
    int seq_ = 0;
    int code_ = 0;
    std::vector<StoreChanges::Change> changes_;
    std::vector<Event> events_;
    std::string text_;
};

}  // namespace mora
