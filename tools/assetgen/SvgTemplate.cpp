/*
 * Fills placeholders in template text and tests SVG text, with no state kept between calls.
 * Expansion is one pass from left to right, which copies plain text and puts a value in place of
 * each placeholder, with arithmetic handed to Expression. The document check parses its input with
 * pugixml, so it belongs after expansion. Both report a failure through the error pointer, which
 * they write without a null test and leave untouched on success.
 */
#include "SvgTemplate.h"

#include <charconv>
#include <pugixml.hpp>
#include <set>
#include <vector>

#include "Expression.h"

namespace assetgen {

namespace {

// The whole string must be a number: "12" gives 12, while "12px", " 12" and the empty string give
// nullopt, so a value with a unit cannot slip into arithmetic as its leading digits.
std::optional<double> number(const std::string& s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// When the text is all blanks a is npos, and the early "" keeps substr from being called with a
// start past the end, which would throw.
std::string trim(std::string s) {
    size_t a = s.find_first_not_of(" \t\n");
    size_t b = s.find_last_not_of(" \t\n");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

// Works character by character, so an ampersand it has just written is not escaped again. The
// apostrophe stays as it is, so an escaped value fits element text or an attribute in double
// quotes, not one in single quotes.
std::string SvgTemplate::xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Inserted text is not scanned again: a "{{" inside a parameter, a style value or defs reaches the
// output as it stands. The first bad placeholder ends the call with nullopt, and the partial
// output is dropped.
std::optional<std::string> SvgTemplate::expand(const std::string& text, const Values& params,
                                               const Values& style, const std::string& defs,
                                               std::string* error) {
    auto lookup = [&](std::string_view name) -> std::optional<double> {
        std::string key(name);
        // A row's parameter hides a style value of the same name even when it is not numeric: with
        // size = "big" in the row and size = "4" in the style, the lookup yields nothing rather
        // than 4.
        if (auto p = params.find(key); p != params.end()) return number(p->second);
        if (auto s = style.find(key); s != style.end()) return number(s->second);
        return std::nullopt;
    };
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t open = text.find("{{", pos);
        // Without another placeholder the count is npos, which appends the rest of the text before
        // the loop ends.
        out.append(text, pos, open == std::string::npos ? std::string::npos : open - pos);
        if (open == std::string::npos) break;
        size_t close = text.find("}}", open + 2);
        size_t line = 1 + std::count(text.begin(), text.begin() + open, '\n');
        auto where = [&] { return "line " + std::to_string(line) + ": "; };
        if (close == std::string::npos) {
            *error = where() + "placeholder '{{' is never closed";
            return std::nullopt;
        }
        std::string inner = trim(text.substr(open + 2, close - open - 2));
        if (!inner.empty() && inner[0] == '=') {
            std::string why;
            std::optional<double> v = Expression::evaluate(inner.substr(1), lookup, &why);
            if (!v) {
                *error = where() + "{{" + inner + "}}: " + why;
                return std::nullopt;
            }
            out += Expression::format(*v);
        } else if (inner == "defs") {
            // Tested before the maps, so a parameter or style value called "defs" cannot be
            // reached by its plain name. The text goes in unescaped because it is markup.
            out += defs;
        } else if (auto p = params.find(inner); p != params.end()) {
            out += xmlEscape(p->second);
        } else if (auto s = style.find(inner); s != style.end()) {
            out += s->second;
        } else {
            *error = where() + "no parameter '" + inner + "'";
            return std::nullopt;
        }
        pos = close + 2;
    }
    return out;
}

// A plain substring search, so a name inside an XML comment or a text element counts too. With
// several present, the order of this list decides which is returned, not their order in the
// template.
std::string SvgTemplate::newerFeature(const std::string& text) {
    for (const char* f : {"feDropShadow", "paint-order", "<mesh", "mix-blend-mode",
                          "transform-origin", "vector-effect", "<hatch"})
        if (text.find(f) != std::string::npos) return f;
    // SVG 2 lets href stand without its xlink namespace.
    for (size_t i = text.find("href="); i != std::string::npos; i = text.find("href=", i + 1))
        if (i == 0 || text[i - 1] != ':') return "href without xlink:";
    return "";
}

bool SvgTemplate::checkDocument(const std::string& svg, int width, int height, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(svg.data(), svg.size());
    if (!r) {
        // The parser gives a byte offset, which becomes a line of the expanded text. That can
        // differ from the template's line, since inserted values may hold newlines. The offset is
        // capped at the text's size to keep the iterator in range.
        size_t line =
            1 + std::count(svg.begin(), svg.begin() + std::min<size_t>(r.offset, svg.size()), '\n');
        *error =
            "not well-formed SVG (expanded line " + std::to_string(line) + "): " + r.description();
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "svg") {
        *error = "the root element is <" + std::string(root.name()) + ">, not <svg>";
        return false;
    }
    std::string w = root.attribute("width").value(), h = root.attribute("height").value();
    // Compared as text, so for a width of 64 only "64" passes; "64px", "64.0" and a missing
    // attribute fail.
    if (w != std::to_string(width) || h != std::to_string(height)) {
        *error = "drawn at " + (w.empty() ? "?" : w) + " x " + (h.empty() ? "?" : h) +
                 ", listed as " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    // A variant picked by a parameter that names no definition draws nothing, silently:
    // every "#id" that a use or a url() points at must be defined in the document.
    std::set<std::string> ids, refs;
    // Walks the tree with its own stack and gathers ids and references together. They are compared
    // only afterwards, so a reference may come before its definition.
    std::vector<pugi::xml_node> open{root};
    while (!open.empty()) {
        pugi::xml_node n = open.back();
        open.pop_back();
        for (pugi::xml_attribute a : n.attributes()) {
            std::string name = a.name(), value = a.value();
            if (name == "id") ids.insert(value);
            if (name == "xlink:href" && value.starts_with("#")) refs.insert(value.substr(1));
            // One attribute may hold several references, hence the loop. In "url(#glow)" i is 0
            // and end is 9, so the name is the 4 characters from index 5: "glow".
            for (size_t i = value.find("url(#"); i != std::string::npos;
                 i = value.find("url(#", i + 1)) {
                size_t end = value.find(')', i);
                if (end != std::string::npos) refs.insert(value.substr(i + 5, end - i - 5));
            }
        }
        for (pugi::xml_node c : n.children())
            if (c.type() == pugi::node_element) open.push_back(c);
    }
    for (const std::string& r : refs) {
        if (!ids.count(r)) {
            *error = "points at #" + r + ", which the document does not define";
            return false;
        }
    }
    return true;
}

}  // namespace assetgen
