/*
 * Joins markup and outside text into one sentence, then cuts it into coloured runs. text_ and
 * literal_ run in parallel, one flag per character, and each piece joined on brings its flags
 * along. The scan goes from brace to brace through findMarkup, which passes over flagged
 * characters, and asks tagAt whether a whole tag starts there; a brace that opens none stays in
 * the plain text.
 */
#include "src/game/battle/BattleMarkup.h"

#include "src/DecimalText.h"
#include "src/moraDefine.h"

namespace mora {
namespace {

constexpr std::string_view kOpen = "=[";
constexpr std::string_view kClose = "]}";
constexpr std::string_view kColour = "],c=[";

// The word is a number looked up in colorTable. One that does not parse or has no entry gets the
// common colour, so a bad word does not cost the tag.
engine::Color3B qualityColour(std::string_view word) {
    if (auto n = parseDecimal<int>(word)) {
        if (const engine::Color4B* c = colorTable.find(*n)) return {c->r, c->g, c->b};
    }
    return battleColorTable.common;
}

engine::Color3B valueColour(std::string_view word) {
    if (word == "MP") return battleColorTable.MPvalue;
    if (word == "AddHP") return battleColorTable.type;
    return battleColorTable.value;
}

// The colour of a simple tag's letter; none for the coloured letters and unknown ones.
std::optional<engine::Color3B> simpleColour(char letter) {
    switch (letter) {
        case 'a':
            return battleColorTable.myself;
        case 'd':
            return battleColorTable.enemy;
        case 't':
            return battleColorTable.type;
        case 's':
            return battleColorTable.skill;
        case 'i':
            return battleColorTable.item;
        case 'o':
            return battleColorTable.offlne;
        default:
            return std::nullopt;
    }
}

}  // namespace

BattleMarkup::BattleMarkup(std::string_view markup)
    : text_(markup), literal_(markup.size(), false) {}

BattleMarkup BattleMarkup::literal(std::string_view text) {
    BattleMarkup m;
    m.text_ = std::string(text);
    m.literal_.assign(text.size(), true);
    return m;
}

// Text and flags must grow by the same length, since findMarkup and tagAt index literal_ with
// positions taken from text_.
BattleMarkup& BattleMarkup::operator+=(const BattleMarkup& other) {
    text_ += other.text_;
    literal_.insert(literal_.end(), other.literal_.begin(), other.literal_.end());
    return *this;
}

// Copies the plain stretches and fills each place as it meets it: "%s hits %d%%" with the pieces
// Bo and 5 gives "Bo hits 5%". A percent sign before any other character, or at the very end,
// stays as it is, and surplus pieces are ignored.
BattleMarkup BattleMarkup::format(std::string_view fmt,
                                  std::initializer_list<BattleMarkup> pieces) {
    BattleMarkup out;
    auto next = pieces.begin();
    size_t plain = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%' || i + 1 >= fmt.size()) continue;
        const char kind = fmt[i + 1];
        if (kind != 's' && kind != 'd' && kind != '%') continue;
        out += BattleMarkup(fmt.substr(plain, i - plain));
        if (kind == '%') {
            out += BattleMarkup("%");
        } else if (next != pieces.end()) {
            out += *next++;
        }
        plain = i + 2;
        ++i;
    }
    out += BattleMarkup(fmt.substr(plain));
    return out;
}

// One literal character inside a match rejects it and the search resumes a character further on,
// so a name holding "]}" cannot close the tag around it.
size_t BattleMarkup::findMarkup(std::string_view pattern, size_t from) const {
    for (size_t at = text_.find(pattern, from); at != std::string::npos;
         at = text_.find(pattern, at + 1)) {
        bool ours = true;
        for (size_t i = at; i < at + pattern.size() && ours; ++i) ours = !literal_[i];
        if (ours) return at;
    }
    return std::string::npos;
}

std::optional<BattleMarkup::Tag> BattleMarkup::tagAt(size_t brace) const {
    const size_t open = brace + 2 + kOpen.size();
    // The length test has to come first: compare throws when its start lies past the end, as it
    // would for a brace that is the last character.
    if (open > text_.size() || text_.compare(brace + 2, kOpen.size(), kOpen) != 0)
        return std::nullopt;
    for (size_t i = brace + 1; i < open; ++i) {
        if (literal_[i]) return std::nullopt;
    }
    const char letter = text_[brace + 1];
    if (auto colour = simpleColour(letter)) {
        const size_t close = findMarkup(kClose, open);
        if (close == std::string::npos) return std::nullopt;
        return Tag{open, close, close + kClose.size(), *colour};
    }
    if (letter != 'v' && letter != 'e') return std::nullopt;
    // In "{v=[12],c=[MP]}" open is 4, mid 6, wordBegin 11, close 13 and end 15, so "12" shows in
    // the MP colour and the rest vanishes.
    const size_t mid = findMarkup(kColour, open);
    if (mid == std::string::npos) return std::nullopt;
    const size_t wordBegin = mid + kColour.size();
    const size_t close = findMarkup(kClose, wordBegin);
    if (close == std::string::npos) return std::nullopt;
    // The colour word is dropped from what shows, so outside text never stands in it.
    for (size_t i = wordBegin; i < close; ++i) {
        if (literal_[i]) return std::nullopt;
    }
    const std::string_view word = std::string_view(text_).substr(wordBegin, close - wordBegin);
    return Tag{open, mid, close + kClose.size(),
               letter == 'v' ? valueColour(word) : qualityColour(word)};
}

// "{a=[Bo]} hits" gives an empty run, "Bo" and " hits", tagged 1, 2 and 3.
BattleSentence BattleMarkup::scan(engine::Color3B baseColor, std::optional<float> fontSize) const {
    BattleSentence runs;
    auto add = [&](size_t begin, size_t end, engine::Color3B color) {
        BattleRun run;
        run.tag = static_cast<int>(runs.size()) + 1;
        run.color = color;
        run.text = text_.substr(begin, end - begin);
        run.fontSize = fontSize;
        runs.push_back(std::move(run));
    };
    size_t pending = 0;
    size_t search = 0;
    for (int examined = 0; examined < kMaxBraces; ++examined) {
        const size_t brace = findMarkup("{", search);
        if (brace == std::string::npos) break;
        if (auto tag = tagAt(brace)) {
            add(pending, brace, baseColor);
            add(tag->textBegin, tag->textEnd, tag->color);
            pending = search = tag->end;
        } else {
            // pending stays where it is, so the rejected brace goes out raw with the next plain
            // run.
            search = brace + 1;
        }
    }
    add(pending, text_.size(), baseColor);
    return runs;
}

}  // namespace mora
