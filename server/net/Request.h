#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace mserver {

// One request line from a client: {"op":..,"seq":..,"args":{..}}, or a package
// {"op":"package","seq":..,"code":104..110,"text":".."} whose text becomes the args.
struct Request {
    std::string op;
    int64_t seq = 0;
    int code = 0;  // the protocol code of a package, 0 otherwise
    nlohmann::json args = nlohmann::json::object();

    // Empty when the line is not a well-formed request; seq then holds the request's seq
    // when it could be read (0 otherwise), so the error answer still reaches its request.
    static std::optional<Request> parse(std::string_view line, int64_t& seq);
};

}  // namespace mserver
