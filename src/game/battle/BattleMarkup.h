#pragma once
// The battle markup: text of our own in which a tag is "{", a letter, "=[", the tag's text
// and "]}" (simple tags), or "],c=[", a colour word and "]}" (coloured tags v and e). Names
// and other text from outside are put in as literal parts: they show exactly as they are,
// and the scan neither counts their braces nor ends a tag inside them.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Types.h"
#include "src/game/battle/BattleRun.h"

namespace mora {

class BattleMarkup {
public:
    // Braces looked at per sentence; tags past them show as their raw text.
    static constexpr int kMaxBraces = 31;

    BattleMarkup() = default;
    // Only string literals turn into markup on their own; a std::string, which may hold a
    // name, has to say which it is.
    BattleMarkup(const char* markup) : BattleMarkup(std::string_view(markup)) {}
    explicit BattleMarkup(std::string_view markup);
    static BattleMarkup literal(std::string_view text);

    // Fills the "%s" and "%d" places of a format of our own with the pieces in order ("%%"
    // is a percent sign); a place without a piece stays empty.
    static BattleMarkup format(std::string_view fmt, std::initializer_list<BattleMarkup> pieces);

    BattleMarkup& operator+=(const BattleMarkup& other);
    friend BattleMarkup operator+(BattleMarkup a, const BattleMarkup& b) { return a += b; }

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    bool isLiteralAt(size_t index) const { return index < literal_.size() && literal_[index]; }

    // For each tag the plain text before it in baseColor and the tag's text in its colour,
    // then the rest in baseColor: 2n + 1 runs for n tags, empty plain runs included.
    BattleSentence scan(engine::Color3B baseColor,
                        std::optional<float> fontSize = std::nullopt) const;

private:
    struct Tag {
        size_t textBegin, textEnd, end;
        engine::Color3B color;
    };
    std::optional<Tag> tagAt(size_t brace) const;
    // The first place at or after from where pattern stands in markup of our own.
    size_t findMarkup(std::string_view pattern, size_t from) const;

    std::string text_;
    std::vector<bool> literal_;
};

}  // namespace mora
