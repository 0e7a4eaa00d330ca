#pragma once

#include <string>

#include "server/game/GameFeature.h"

namespace mserver {

// Role creation and the random names offered for it. A created role enters at once: the
// answer loads it as entering does.
class RoleFeature : public GameFeature {
public:
    using GameFeature::GameFeature;

    void registerRequests(RequestRouter& router) override;
    void connect(GameFeatures& features) override { features_ = &features; }

private:
    void getRandName(const ConnectionPtr& connection, const Request& request);
    void setCharactor(const ConnectionPtr& connection, const Request& request);
    std::string freeRandomName();

    GameFeatures* features_ = nullptr;
};

}  // namespace mserver
