#include "server/net/Answer.h"

#include <algorithm>

namespace mserver {

Answer& Answer::change(const std::string& kind, nlohmann::json value) {
    if (kind == "role" || kind == "roleMerge") roleChanged_ = true;
    changes_.push_back({{"kind", kind}, {"value", std::move(value)}});
    return *this;
}

Answer& Answer::loadRole(nlohmann::json record) {
    changes_.push_back({{"kind", "role"}, {"value", std::move(record)}});
    return *this;
}

Answer& Answer::event(const std::string& name) {
    events_.push_back({{"name", name}});
    return *this;
}

Answer& Answer::event(const std::string& name, const std::string& message) {
    events_.push_back({{"name", name}, {"message", message}});
    return *this;
}

Answer& Answer::taggedEvent(const std::string& name, int64_t tag) {
    events_.push_back({{"name", name}, {"tag", tag}});
    return *this;
}

Answer& Answer::error(int code) {
    return event("Error_Info", std::to_string(code));
}

std::string Answer::toLine() const {
    nlohmann::json events = events_;
    if (roleChanged_) {
        auto named = [&](const char* name) {
            return std::find_if(events.begin(), events.end(),
                                [&](const nlohmann::json& e) { return e.at("name") == name; });
        };
        // Before the hub's redraw, so the screens over it have the change when it comes.
        if (named("Update_Role") == events.end()) {
            const nlohmann::json updateRole = {{"name", "Update_Role"}};
            events.insert(named("Update_Main"), updateRole);
        }
        if (named("Update_Main") == events.end()) events.push_back({{"name", "Update_Main"}});
    }
    nlohmann::json line = {{"seq", seq_}, {"changes", changes_}, {"events", std::move(events)}};
    if (code_ != 0) line["code"] = code_;
    // Everything put in an answer was validated or made here; replace keeps a stray byte
    // from ever turning into an exception on the network thread.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace mserver
