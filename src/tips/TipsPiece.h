#pragma once
// One piece of a markup piece list: plain text or exactly one brace tag, scanned by the
// renderer's tag set; or a literal run made in code. Names and other text from outside go
// in literal runs, so a name holding "{t=[" or "]}" is shown as it is and never read as
// markup.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Types.h"

namespace mora {

struct TipsPiece {
    std::string text;
    std::optional<engine::Color4B> literalColor;

    TipsPiece(std::string markup) : text(std::move(markup)) {}
    TipsPiece(const char* markup) : text(markup) {}
    explicit TipsPiece(std::string_view markup) : text(markup) {}

    static TipsPiece literal(std::string text, engine::Color4B color) {
        TipsPiece piece(std::move(text));
        piece.literalColor = color;
        return piece;
    }
    bool isLiteral() const { return literalColor.has_value(); }
    bool operator==(const TipsPiece&) const = default;
};

using PieceList = std::vector<TipsPiece>;

}  // namespace mora
