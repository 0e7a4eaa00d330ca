#pragma once
// A read-only table keyed by a run of consecutive integers (quality 1..6, class 1..3, ...).
// Keys outside the run find nothing.
#include <array>
#include <cstddef>
#include <optional>

namespace mora {

template <class T, std::size_t N>
struct KeyedTable {
    int firstKey;
    std::array<T, N> rows;

    constexpr const T* find(long long key) const {
        if (key < firstKey) return nullptr;
        auto index = static_cast<unsigned long long>(key - firstKey);
        return index < N ? &rows[index] : nullptr;
    }
    constexpr std::optional<T> lookup(long long key) const {
        const T* row = find(key);
        return row ? std::optional<T>(*row) : std::nullopt;
    }
    constexpr int lastKey() const { return firstKey + static_cast<int>(N) - 1; }
};

}  // namespace mora
