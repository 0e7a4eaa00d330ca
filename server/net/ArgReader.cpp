#include "server/net/ArgReader.h"

#include "server/net/TextRules.h"

namespace mserver {

const nlohmann::json* ArgReader::find(std::string_view key) {
    if (!args_.is_object()) return nullptr;
    auto it = args_.find(key);
    return it == args_.end() ? nullptr : &*it;
}

std::optional<int64_t> ArgReader::integer(std::string_view key, int64_t min, int64_t max) {
    const auto* value = find(key);
    std::optional<int64_t> result;
    if (value && value->is_number_integer()) {
        result = value->get<int64_t>();
    } else if (value && value->is_number_unsigned() &&
               value->get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX)) {
        result = static_cast<int64_t>(value->get<uint64_t>());
    }
    if (!result || *result < min || *result > max) {
        ok_ = false;
        return std::nullopt;
    }
    return result;
}

std::optional<std::string> ArgReader::text(std::string_view key, size_t maxBytes) {
    const auto* value = find(key);
    if (!value || !value->is_string()) {
        ok_ = false;
        return std::nullopt;
    }
    const auto& s = value->get_ref<const std::string&>();
    if (s.size() > maxBytes || !TextRules::validUtf8(s)) {
        ok_ = false;
        return std::nullopt;
    }
    return s;
}

}  // namespace mserver
