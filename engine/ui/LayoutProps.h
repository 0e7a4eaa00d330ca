#pragma once
// Typed access to one node object of a layout file. Every getter checks the JSON type and
// range and fails with a LayoutError that names the file, the node path and the property;
// an absent property reads as empty.
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Types.h"

namespace engine::ui {

class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LayoutProps {
public:
    // where: "ui/main/MainScene.json: node Root/Panel_Main (Panel)"
    LayoutProps(const nlohmann::json& object, std::string where);

    const std::string& where() const { return where_; }
    const nlohmann::json& json() const { return j_; }
    bool has(const char* key) const { return j_.contains(key); }

    std::optional<float> number(const char* key) const;
    // A number within [min, max].
    std::optional<float> number(const char* key, float min, float max) const;
    std::optional<long> integer(const char* key, long min, long max) const;
    std::optional<bool> boolean(const char* key) const;
    std::optional<std::string> string(const char* key) const;
    // [x, y] of plain numbers.
    std::optional<Vec2> vec2(const char* key) const;
    // [x, y, w, h].
    std::optional<Rect> rect(const char* key) const;
    // [r, g, b] or [r, g, b, a] of 0..255, or "#rrggbb" / "#rrggbbaa".
    std::optional<Color4B> color(const char* key) const;
    // A number, or a percentage text "50%" of `whole`.
    std::optional<float> length(const char* key, float whole) const;
    // [w, h] / [x, y] where each entry is a length against the matching side of `whole`.
    std::optional<Vec2> lengthPair(const char* key, Size whole) const;
    // One of the given words.
    std::optional<std::string> choice(const char* key,
                                      std::initializer_list<const char*> words) const;

    [[noreturn]] void fail(const std::string& key, const std::string& problem) const;
    [[noreturn]] void failNode(const std::string& problem) const;

private:
    float lengthValue(const nlohmann::json& v, float whole, const std::string& key) const;
    const nlohmann::json& j_;
    std::string where_;
};

}  // namespace engine::ui
