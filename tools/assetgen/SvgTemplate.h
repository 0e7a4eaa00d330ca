#pragma once
// SVG templates: the SVG text with placeholders that a table row fills in.
//   {{name}}     a parameter of the row (XML-escaped) or a value of the style (as written)
//   {{= expr}}   arithmetic over numeric parameters and style values (see Expression)
//   {{defs}}     the style's shared definitions
// A name that is neither, a bad expression or an unclosed placeholder is an error.
#include <map>
#include <optional>
#include <string>

namespace assetgen {

class SvgTemplate {
public:
    using Values = std::map<std::string, std::string>;

    static std::optional<std::string> expand(const std::string& text, const Values& params,
                                             const Values& style, const std::string& defs,
                                             std::string* error);
    // Features beyond SVG 1.1 that librsvg draws differently or not at all (feDropShadow
    // makes the text it shadows vanish); empty when the template uses none.
    static std::string newerFeature(const std::string& text);
    // Well-formed XML with an <svg> root whose width and height are the given pixels, in
    // which every "#id" that an xlink:href or a url() points at is defined.
    static bool checkDocument(const std::string& svg, int width, int height, std::string* error);
    static std::string xmlEscape(const std::string& s);
};

}  // namespace assetgen
