#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace mserver {

// An answer line: {"seq":..,"changes":[..],"events":[..]}. Pushes carry seq 0. The client
// applies every change before it dispatches the events, in the order they were added.
class Answer {
public:
    explicit Answer(int64_t seq) : seq_(seq) {}
    // Answers to package requests carry the package's protocol code.
    Answer(int64_t seq, int code) : seq_(seq), code_(code) {}

    // A "role" or "roleMerge" change makes the answer raise "Update_Role" (the character
    // screens redraw on it) and end with "Update_Main" (the hub's summary), each once;
    // nothing else has to remember to raise them.
    Answer& change(const std::string& kind, nlohmann::json value);
    // The whole record as entering and role creation load it: a "role" change that is not
    // announced, since no screen shows the role yet.
    Answer& loadRole(nlohmann::json record);
    Answer& event(const std::string& name);
    Answer& event(const std::string& name, const std::string& message);
    Answer& taggedEvent(const std::string& name, int64_t tag);
    // "Error_Info" carrying the code as its message.
    Answer& error(int code);

    bool empty() const { return changes_.empty() && events_.empty(); }
    std::string toLine() const;

private:
    int64_t seq_;
    int code_ = 0;
    nlohmann::json changes_ = nlohmann::json::array();
    nlohmann::json events_ = nlohmann::json::array();
    bool roleChanged_ = false;
};

}  // namespace mserver
