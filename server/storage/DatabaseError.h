#pragma once

#include <stdexcept>
#include <string>

namespace mserver {

// Raised for failures of the store itself (disk, corruption, a broken statement); requests
// that meet one are answered with the server-error code, the service keeps running.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace mserver
