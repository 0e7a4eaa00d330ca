#pragma once

#include <nlohmann/json.hpp>

namespace mserver {

// The "roleMerge" change of an answer: the fields of the role record that a request changed.
class RoleMerge {
public:
    // The fields of after that are new or differ from before; "extend" key by key.
    static nlohmann::json between(const nlohmann::json& before, const nlohmann::json& after);
};

}  // namespace mserver
