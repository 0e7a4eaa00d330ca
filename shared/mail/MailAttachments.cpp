#include "shared/mail/MailAttachments.h"

#include <charconv>
#include <optional>

namespace mshared {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t digitsEnd(std::string_view text, size_t from) {
    while (from < text.size() && isDigit(text[from])) ++from;
    return from;
}

std::optional<int> number(std::string_view digits) {
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// The end of an entry whose type digits run from start to typeEnd, or npos when none
// follows them.
size_t entryEnd(std::string_view text, size_t typeEnd, size_t& idEnd) {
    if (typeEnd >= text.size() || text[typeEnd] != '|') return std::string_view::npos;
    idEnd = digitsEnd(text, typeEnd + 1);
    if (idEnd == typeEnd + 1 || idEnd >= text.size() || text[idEnd] != ':')
        return std::string_view::npos;
    const size_t countEnd = digitsEnd(text, idEnd + 1);
    return countEnd == idEnd + 1 ? std::string_view::npos : countEnd;
}

}  // namespace

std::vector<MailAttachment> readMailAttachments(std::string_view text) {
    std::vector<MailAttachment> out;
    size_t at = 0;
    while (at < text.size()) {
        if (!isDigit(text[at])) {
            ++at;
            continue;
        }
        // A match can only start at the first digit of a run: a later start within the run
        // meets the same bar, so a failed run is passed whole and each byte is seen a few
        // times at most.
        const size_t typeEnd = digitsEnd(text, at);
        size_t idEnd = 0;
        const size_t end = entryEnd(text, typeEnd, idEnd);
        if (end == std::string_view::npos) {
            at = typeEnd;
            continue;
        }
        auto type = number(text.substr(at, typeEnd - at));
        auto id = number(text.substr(typeEnd + 1, idEnd - typeEnd - 1));
        auto count = number(text.substr(idEnd + 1, end - idEnd - 1));
        if (type && id && count) out.push_back(MailAttachment{*type, *id, *count});
        at = end + 1;
    }
    return out;
}

std::string writeMailAttachments(const std::vector<MailAttachment>& entries) {
    std::string text;
    for (const MailAttachment& e : entries) {
        if (!text.empty()) text += ',';
        text += std::to_string(e.itemType) + "|" + std::to_string(e.itemId) + ":" +
                std::to_string(e.itemCount);
    }
    return text;
}

}  // namespace mshared
