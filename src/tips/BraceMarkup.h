#pragma once
// Brace markup: "{" tag letter "=[" text "]" then optional pairs "," name "=[" value "]" and
// a closing "}", as in "{o=[12]}" or "{t=[屠龙刀],c=[4]}". There is no escaping: a text ends
// at the first "]" followed by "}" or by the next pair.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Types.h"
#include "src/tips/TipsPiece.h"

namespace mora {

struct BraceTag {
    char letter = 0;
    std::string_view text;
    std::vector<std::pair<std::string_view, std::string_view>> params;
    std::size_t begin = 0;  // the "{"
    std::size_t end = 0;    // just behind the "}"

    std::optional<std::string_view> param(std::string_view name) const;
};

// The tag whose "{" stands at `at`, in its full form; nothing when the form is broken.
std::optional<BraceTag> readBraceTag(std::string_view text, std::size_t at);

// The tag of one markup piece: the first of `letters`, tested in that order, that stands
// right behind a "{" in the piece decides the tag, which is then read in full form at the
// first place it stands. Nothing when no letter is found or the form is broken.
std::optional<BraceTag> findPieceTag(std::string_view piece, std::string_view letters);

// A colour part ("c1".."c4") or colour index ("c") given as whole decimal digits.
std::optional<int> tagNumber(const BraceTag& tag, std::string_view name, int min, int max);

// One run of a rendered piece list.
struct TipsRun {
    std::string text;
    engine::Color3B color;
    uint8_t opacity = 255;
    bool operator==(const TipsRun&) const = default;
};

// How one renderer draws a tag of its set; nothing when the tag lacks the parameters its
// letter needs, and the piece is then drawn as plain text.
using TagStyle = std::function<std::optional<TipsRun>(const BraceTag&)>;

// The runs of a piece list in the renderer's tag set `letters`. Text outside a tag, and a
// piece without a usable tag, are drawn in the base colour; literal pieces as they are.
std::vector<TipsRun> piecesToRuns(const PieceList& pieces, std::string_view letters,
                                  const TagStyle& style, engine::Color3B base);

}  // namespace mora
