#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace mserver {

// Random Chinese role names: a surname and a one- or two-character given name.
class NameGenerator {
public:
    explicit NameGenerator(uint64_t seed) : rng_(seed) {}

    std::string next();

private:
    std::mt19937_64 rng_;
};

}  // namespace mserver
