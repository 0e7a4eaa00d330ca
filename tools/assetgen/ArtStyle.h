#pragma once
// The one style every template draws through: named values (colours, stroke widths, corner
// radii, the font) that templates read as {{name}}, and shared SVG definitions (the shadow,
// the lacquer and bronze gradients) that a template puts in its <defs> with {{defs}}.
//
// File format: "name value..." lines ("#" at the start of a line: a comment), then a line
// "defs:" and the SVG fragment, which may itself use {{name}} of the values above it.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace assetgen {

class ArtStyle {
public:
    // Nothing, with the reason in *error, when the file is missing or malformed.
    static std::optional<ArtStyle> load(const std::filesystem::path& file, std::string* error);

    const std::map<std::string, std::string>& values() const { return values_; }
    std::optional<std::string> value(const std::string& name) const;
    // The definitions with the values filled in.
    const std::string& defs() const { return defs_; }

private:
    std::map<std::string, std::string> values_;
    std::string defs_;
};

}  // namespace assetgen
