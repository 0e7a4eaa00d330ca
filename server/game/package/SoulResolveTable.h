#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mserver {

// What resolving a soul gives back: the grade of each soul kind (dict_soul.json) and the
// tools a soul of each grade yields (soul_resolve.json). Resolving every soul of a grade
// reads it now; resolving one soul from its card reads the same rows.
class SoulResolveTable {
public:
    struct Yield {
        int toolsId = 0;
        int64_t count = 0;
    };

    // Empty, with the fault in error, when a table is missing or broken.
    static std::optional<SoulResolveTable> load(const std::filesystem::path& dir,
                                                std::string& error);
    static std::optional<SoulResolveTable> fromJson(const nlohmann::json& souls,
                                                    const nlohmann::json& yields,
                                                    std::string& error);

    // Empty for a soul id without a row.
    std::optional<int> gradeOf(int soulId) const;
    // nullptr for a grade without a row.
    const Yield* yieldOf(int grade) const;

private:
    std::map<int, int> grades_;
    std::map<int, Yield> yields_;
};

}  // namespace mserver
