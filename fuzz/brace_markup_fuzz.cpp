// Brace markup arrives inside texts from the server and the update package; any bytes must
// scan without a crash, and a tag that is read must lie inside its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/tips/BraceMarkup.h"

namespace {

void check(const mora::BraceTag& tag, std::string_view text) {
    if (tag.begin >= tag.end || tag.end > text.size() || text[tag.begin] != '{' ||
        text[tag.end - 1] != '}')
        std::abort();
    const char* lo = text.data() + tag.begin;
    const char* hi = text.data() + tag.end;
    if (tag.text.data() < lo || tag.text.data() + tag.text.size() > hi) std::abort();
    for (const auto& [key, value] : tag.params) {
        if (key.data() < lo || value.data() + value.size() > hi) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    for (size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
        if (auto tag = mora::readBraceTag(text, at)) check(*tag, text);
    }
    for (std::string_view letters : {"teuo", "ryg", "n"}) {
        if (auto tag = mora::findPieceTag(text, letters)) check(*tag, text);
    }

    // Every byte of a piece shows up in at most one run, and plain pieces show whole.
    mora::PieceList pieces;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    auto style = [](const mora::BraceTag& tag) -> std::optional<mora::TipsRun> {
        if (tag.letter == 't' && !mora::tagNumber(tag, "c", 0, 1000)) return std::nullopt;
        return mora::TipsRun{std::string(tag.text), engine::Color3B()};
    };
    size_t shown = 0;
    for (const auto& run : mora::piecesToRuns(pieces, "teuo", style, engine::Color3B()))
        shown += run.text.size();
    if (shown > text.size()) std::abort();
    return 0;
}
