#pragma once

#include <memory>
#include <vector>

#include "server/game/GameFeature.h"

namespace mserver {

// Every feature of one game server, made from the list in GameFeatures.cpp; a new feature
// is one line there. Hooks run through here reach each feature in the list's order.
class GameFeatures {
public:
    explicit GameFeatures(const GameContext& context);

    void registerRequests(RequestRouter& router);
    void roleCreated(RoleRow& role);
    void roleEntered(RoleRow& role, bool away);
    void roleLoaded(const RoleRow& role, Answer& answer);
    void sessionLeft(const Connection& connection);
    void recordChanging(nlohmann::json& record, const nlohmann::json& state);

    // The feature of that class; null when the list has none.
    template <class Feature>
    Feature* find() const {
        for (const auto& feature : features_) {
            if (auto* found = dynamic_cast<Feature*>(feature.get())) return found;
        }
        return nullptr;
    }

private:
    template <class Feature>
    void add(const GameContext& context) {
        features_.push_back(std::make_unique<Feature>(context));
    }

    std::vector<std::unique_ptr<GameFeature>> features_;
};

}  // namespace mserver
