// Battle sentences mix our own markup with names from outside. The input is cut at 0x01
// bytes into parts, every second one a name; any mix must scan without a crash, every name
// must show whole and in order, and at most 31 tags become coloured runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "src/game/battle/BattleMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    mora::BattleMarkup markup;
    std::vector<std::string_view> names;
    bool name = false;
    for (size_t start = 0; start <= input.size(); name = !name) {
        size_t end = input.find('\x01', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view part = input.substr(start, end - start);
        if (name) {
            markup += mora::BattleMarkup::literal(part);
            names.push_back(part);
        } else {
            markup += mora::BattleMarkup(part);
        }
        start = end + 1;
    }

    const mora::BattleSentence runs = markup.scan(engine::Color3B::white(), 18.0f);
    if (runs.empty() || runs.size() % 2 == 0 ||
        runs.size() > 2 * mora::BattleMarkup::kMaxBraces + 1)
        std::abort();
    std::string shown;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].tag != static_cast<int>(i) + 1 || runs[i].fontName != "Helvetica") std::abort();
        shown += runs[i].text;
    }
    if (shown.size() > markup.text().size()) std::abort();
    size_t at = 0;
    for (std::string_view n : names) {
        at = shown.find(n, at);
        if (at == std::string::npos) std::abort();
        at += n.size();
    }
    return 0;
}
