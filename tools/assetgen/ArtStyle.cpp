/*
 * Reads the style file in one pass with two modes: name and value lines fill a map until a "defs:"
 * line, after which each line is collected as raw SVG. At the end SvgTemplate::expand() fills the
 * map's values into that SVG, so a definition can use each of them. A failed open, line or
 * expansion sets *error and returns nothing, so a caller gets a complete style or none.
 */
#include "ArtStyle.h"

#include <fstream>
#include <sstream>

#include "SvgTemplate.h"

namespace assetgen {

std::optional<ArtStyle> ArtStyle::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = file.string() + ": cannot read the style file";
        return std::nullopt;
    }
    ArtStyle style;
    std::string line, defs;
    bool inDefs = false;
    size_t n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (inDefs) {
            defs += line + "\n";
            continue;
        }
        // Colours are written #RRGGBB, so only a line that starts with "#" is a comment.
        if (size_t first = line.find_first_not_of(" \t");
            first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream words(line);
        std::string name;
        // A line holding only "\r" gets past the blank test above and is dropped here.
        if (!(words >> name)) continue;
        if (name == "defs:") {
            inDefs = true;
            continue;
        }
        std::string value;
        std::getline(words >> std::ws, value);
        while (!value.empty() &&
               (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        // Names must be unique: a repeat is an error, not an override.
        if (value.empty() || style.values_.count(name)) {
            *error = file.string() + ":" + std::to_string(n) + ": " +
                     (value.empty() ? "no value for " : "second value for ") + name;
            return std::nullopt;
        }
        style.values_[name] = value;
    }
    std::map<std::string, std::string> none;
    auto expanded = SvgTemplate::expand(defs, none, style.values_, "", error);
    if (!expanded) {
        *error = file.string() + ": defs: " + *error;
        return std::nullopt;
    }
    style.defs_ = *expanded;
    return style;
}

std::optional<std::string> ArtStyle::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace assetgen
