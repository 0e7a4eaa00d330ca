#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/net/Request.h"

namespace mserver {

class Connection;

// Where a game feature adds the requests it answers. A request that needs an entered user,
// or the user's role, is refused with "not entered" or "no role" before its handler runs.
class RequestRouter {
public:
    enum class Needs { Nothing, User, Role };
    using Handler = std::function<void(const std::shared_ptr<Connection>&, const Request&)>;

    // op is the request name, or "package:<code>" for a package of that protocol code.
    virtual void add(const std::string& op, Needs needs, Handler handler) = 0;

    template <class Feature>
    void add(const std::string& op, Needs needs, Feature* feature,
             void (Feature::*handler)(const std::shared_ptr<Connection>&, const Request&)) {
        add(op, needs, [feature, handler](const auto& connection, const Request& request) {
            (feature->*handler)(connection, request);
        });
    }

protected:
    ~RequestRouter() = default;
};

}  // namespace mserver
