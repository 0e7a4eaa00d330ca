#pragma once
// The change kinds the client reads, each with its reader. Every feature adds the kinds of its
// records (see StoreChanges.cpp for the one place they are assembled).
#include <map>
#include <string>
#include <vector>

#include "native/store/StoreChanges.h"

namespace mora {

class ChangeReaderTable {
public:
    using Reader = bool (*)(Json& value, StoreChanges::Change& out);

    // A kind has one reader; registering it again is a mistake and throws std::logic_error.
    void add(const std::string& kind, Reader reader);
    // nullptr for a kind no feature reads.
    Reader find(const std::string& kind) const;
    // Every kind with a reader, in order.
    std::vector<std::string> kinds() const;

private:
    std::map<std::string, Reader> readers_;
};

}  // namespace mora
