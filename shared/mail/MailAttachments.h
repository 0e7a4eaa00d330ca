#pragma once
// The attachment text of a mail: entries "type|id:count", each of the three a run of decimal
// digits, one separator character apart ("1|1:100,3|1021:2"). Types: 1 gems, 2 gold, 3 tools,
// 4 equipment. Reading takes the first entry found anywhere in what is left, drops it and
// the one character after it, and goes on until nothing or no entry is left; an entry
// whose number does not fit an int is skipped all the same.
#include <string>
#include <string_view>
#include <vector>

namespace mshared {

struct MailAttachment {
    int itemType = 0;
    int itemId = 0;
    int itemCount = 0;
    bool operator==(const MailAttachment&) const = default;
};

namespace MailAttachmentType {
inline constexpr int Gem = 1;
inline constexpr int Money = 2;
inline constexpr int Item = 3;
inline constexpr int Equipment = 4;
}  // namespace MailAttachmentType

std::vector<MailAttachment> readMailAttachments(std::string_view text);
// The text of entries, comma apart, as the service writes it.
std::string writeMailAttachments(const std::vector<MailAttachment>& entries);

}  // namespace mshared
