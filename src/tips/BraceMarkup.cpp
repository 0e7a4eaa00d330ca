/*
 * Reads brace tags out of markup pieces and turns a piece list into coloured runs. For each piece
 * the tag is located by letter, parsed in full form and handed to the renderer's style function;
 * if either step yields nothing, the piece stays plain text. Parsed tags hold views into the
 * piece, while runs own their strings.
 */
#include "src/tips/BraceMarkup.h"

#include "src/DecimalText.h"

namespace mora {

namespace {

bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Whether a pair ("," name "=[") starts at pos.
bool pairStartsAt(std::string_view s, std::size_t pos) {
    // At least one name character is required, so ",c=[" starts a pair and ",=[" does not.
    if (pos >= s.size() || s[pos] != ',') return false;
    std::size_t i = pos + 1;
    while (i < s.size() && isNameChar(s[i])) ++i;
    return i > pos + 1 && s.substr(i, 2) == "=[";
}

// The "]" that ends a bracketed text starting at `from`: the first one followed by the
// closing "}" or by the next pair.
std::optional<std::size_t> closingBracket(std::string_view s, std::size_t from) {
    for (std::size_t i = s.find(']', from); i != std::string_view::npos; i = s.find(']', i + 1)) {
        // A "]" inside the text is skipped: in "{o=[a]b]}" the text is "a]b". The bound check also
        // guarantees a readable character behind the bracket, which readBraceTag relies on.
        if (i + 1 < s.size() && (s[i + 1] == '}' || pairStartsAt(s, i + 1))) return i;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> BraceTag::param(std::string_view name) const {
    for (const auto& [key, value] : params) {
        if (key == name) return value;
    }
    return std::nullopt;
}

std::optional<BraceTag> readBraceTag(std::string_view s, std::size_t at) {
    if (at + 4 > s.size() || s[at] != '{' || s.substr(at + 2, 2) != "=[") return std::nullopt;
    BraceTag tag;
    tag.letter = s[at + 1];
    tag.begin = at;
    std::size_t textStart = at + 4;
    auto close = closingBracket(s, textStart);
    if (!close) return std::nullopt;
    tag.text = s.substr(textStart, *close - textStart);
    std::size_t pos = *close + 1;
    while (s[pos] == ',') {
        std::size_t nameStart = pos + 1;
        // This find cannot fail, because closingBracket accepted the comma only after pairStartsAt
        // saw a name and "=[".
        std::size_t nameEnd = s.find("=[", nameStart);
        std::size_t valueStart = nameEnd + 2;
        auto valueEnd = closingBracket(s, valueStart);
        if (!valueEnd) return std::nullopt;
        tag.params.emplace_back(s.substr(nameStart, nameEnd - nameStart),
                                s.substr(valueStart, *valueEnd - valueStart));
        pos = *valueEnd + 1;
    }
    // closingBracket only stops before "}" or a pair, so s[pos] is "}" here.
    tag.end = pos + 1;
    return tag;
}

std::optional<BraceTag> findPieceTag(std::string_view piece, std::string_view letters) {
    for (char letter : letters) {
        // The array has no terminating zero, hence the explicit length of 2 for the view.
        const char opening[2] = {'{', letter};
        std::size_t at = piece.find(std::string_view(opening, 2));
        if (at != std::string_view::npos) return readBraceTag(piece, at);
    }
    return std::nullopt;
}

std::optional<int> tagNumber(const BraceTag& tag, std::string_view name, int min, int max) {
    auto value = tag.param(name);
    // Testing for empty must come before front(). The digit test refuses signs and leading blanks,
    // such as "-1".
    if (!value || value->empty() || value->front() < '0' || value->front() > '9')
        return std::nullopt;
    auto number = parseDecimal<int>(*value);
    if (!number || *number < min || *number > max) return std::nullopt;
    return number;
}

std::vector<TipsRun> piecesToRuns(const PieceList& pieces, std::string_view letters,
                                  const TagStyle& style, engine::Color3B base) {
    std::vector<TipsRun> runs;
    auto plain = [&](std::string_view text) {
        if (!text.empty()) runs.push_back({std::string(text), base});
    };
    for (const TipsPiece& piece : pieces) {
        if (piece.literalColor) {
            const engine::Color4B c = *piece.literalColor;
            runs.push_back({piece.text, engine::Color3B(c.r, c.g, c.b), c.a});
            continue;
        }
        const std::string_view text = piece.text;
        auto tag = findPieceTag(text, letters);
        std::optional<TipsRun> styled = tag ? style(*tag) : std::nullopt;
        if (!styled) {
            plain(text);
            continue;
        }
        // One tag is styled per piece: "a{o=[12]}b" gives "a" in the base colour, the styled run,
        // then "b" in the base colour.
        plain(text.substr(0, tag->begin));
        runs.push_back(std::move(*styled));
        plain(text.substr(tag->end));
    }
    return runs;
}

}  // namespace mora
