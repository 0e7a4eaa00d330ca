/*
 * Turns battle sentences into plain text and colour pairs that a test can compare with == and read
 * when a comparison fails. One seenOf flattens a single sentence, the other calls it for each
 * sentence of a list, and PrintTo is the hook googletest uses to print a pair. The colour
 * constants are taken from the client's own table, so expected sentences follow that table when it
 * changes.
 */
#pragma once
// Runs reduced to what the player sees, text and colour, for comparing whole sentences.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "src/game/battle/BattleRun.h"
#include "src/moraDefine.h"

namespace skilltest {

struct Seen {
    std::string text;
    engine::Color3B color;
    bool operator==(const Seen&) const = default;
};

inline void PrintTo(const Seen& s, std::ostream* os) {
    // A channel up to 255 takes two digits, so three channels and the terminator need seven of the
    // eight bytes; 255, 0, 0 prints as ff0000.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02x%02x%02x", s.color.r, s.color.g, s.color.b);
    *os << '"' << s.text << "\"#" << hex;
}

inline std::vector<Seen> seenOf(const mora::BattleSentence& sentence) {
    std::vector<Seen> out;
    for (const auto& run : sentence) out.push_back({run.text, run.color});
    return out;
}

inline std::vector<std::vector<Seen>> seenOf(const std::vector<mora::BattleSentence>& list) {
    std::vector<std::vector<Seen>> out;
    for (const auto& s : list) out.push_back(seenOf(s));
    return out;
}

namespace colour {
inline constexpr engine::Color3B C = mora::battleColorTable.common;
inline constexpr engine::Color3B Me = mora::battleColorTable.myself;
inline constexpr engine::Color3B En = mora::battleColorTable.enemy;
inline constexpr engine::Color3B Sk = mora::battleColorTable.skill;
inline constexpr engine::Color3B Va = mora::battleColorTable.value;
inline constexpr engine::Color3B Mp = mora::battleColorTable.MPvalue;
inline constexpr engine::Color3B Ty = mora::battleColorTable.type;
inline constexpr engine::Color3B It = mora::battleColorTable.item;
inline constexpr engine::Color3B Of = mora::battleColorTable.offlne;
inline constexpr engine::Color3B W = engine::Color3B::white();
}  // namespace colour

}  // namespace skilltest
