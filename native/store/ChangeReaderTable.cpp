/*
 * Keeps the reader function of each change kind in an ordered map, so lookup is by exact name and
 * the kinds list comes out sorted.
 */
#include "native/store/ChangeReaderTable.h"

#include <stdexcept>

namespace mora {

void ChangeReaderTable::add(const std::string& kind, Reader reader) {
    if (!readers_.emplace(kind, reader).second) {
        // The failed emplace has left the first reader in place.
        throw std::logic_error("change kind \"" + kind + "\" has two readers");
    }
}

ChangeReaderTable::Reader ChangeReaderTable::find(const std::string& kind) const {
    auto it = readers_.find(kind);
    return it == readers_.end() ? nullptr : it->second;
}

std::vector<std::string> ChangeReaderTable::kinds() const {
    std::vector<std::string> names;
    for (const auto& entry : readers_) names.push_back(entry.first);
    return names;
}

}  // namespace mora
