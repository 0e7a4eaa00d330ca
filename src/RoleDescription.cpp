/*
 * Looks up a class's description texts in the header's tables; a class outside 1 to 3 gives an
 * empty optional.
 */
#include "src/RoleDescription.h"

namespace mora {

std::optional<std::string_view> getJobDescString(int job) {
    return jobDescTable.lookup(job);
}
std::optional<std::string_view> getAtkDescString(int job) {
    return atkDescTable.lookup(job);
}
std::optional<std::string_view> getEquipDescString(int job) {
    return equipDescTable.lookup(job);
}
std::optional<std::string_view> getFutureDescString(int job) {
    return futureDescTable.lookup(job);
}

}  // namespace mora
