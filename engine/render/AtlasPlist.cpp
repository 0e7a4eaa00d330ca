/*
 * Reads a texture atlas description in property-list XML into frame definitions, aliases and
 * warnings. The metadata is read first because its format number decides which keys readFrame
 * looks for in each frame's dictionary. A document that is not XML or lacks the expected top-level
 * dictionaries ends the parse with no result, while a bad frame costs only itself and leaves a
 * warning. The small helpers report a missing or mistyped value as a failure, and their callers
 * choose between a default and rejection.
 */
#include "engine/render/AtlasPlist.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Finds the value element that follows <key>name</key> in a plist <dict>.
pugi::xml_node dictValue(pugi::xml_node dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        // The plain next sibling is the value because the default parse options drop comments and
        // whitespace between elements. A key with nothing after it gives an empty node, just as a
        // missing key does.
        if (std::string_view(k.text().get()) == key) return k.next_sibling();
    }
    return {};
}

bool parseNumber(std::string_view s, float* out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n'))
        s.remove_suffix(1);
    if (s.empty()) return false;
    // from_chars takes a minus sign but no plus, so a leading one is removed first.
    if (s.front() == '+') s.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be used up, so "12px" is refused; the finite check is needed because
    // from_chars also reads "inf" and "nan".
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// "{{1,2},{3,4}}" or "{3,4}": the numbers in order; false on anything else.
bool parseNumberList(std::string_view s, float* out, size_t count) {
    size_t n = 0;
    size_t start = std::string_view::npos;
    for (size_t i = 0; i <= s.size(); ++i) {
        // One step past the end counts as a comma, which closes a number that runs to the end of
        // the text.
        char c = i < s.size() ? s[i] : ',';
        // Braces, commas and blanks all merely separate, so nesting is not checked:
        // "{{1,2},{3,4}}" and "1 2 3 4" both give four numbers.
        bool sep = c == '{' || c == '}' || c == ',' || c == ' ' || c == '\t' || c == '\n';
        if (!sep) {
            if (start == std::string_view::npos) start = i;
            continue;
        }
        if (start != std::string_view::npos) {
            // Testing the count first keeps a surplus number from being written past the end of
            // out. Numbers before a failure have already been stored, so on false the contents of
            // out must not be used.
            if (n == count || !parseNumber(s.substr(start, i - start), &out[n])) return false;
            ++n;
            start = std::string_view::npos;
        }
    }
    return n == count;
}

// Numbers are also accepted from string elements, provided the text is wholly a number.
bool valueNumber(pugi::xml_node v, float* out) {
    std::string_view tag = v.name();
    if (tag != "integer" && tag != "real" && tag != "string") return false;
    return parseNumber(v.text().get(), out);
}

// A plist boolean is the element's own name, so a string holding "true" counts as false, and so
// does a missing value.
bool valueBool(pugi::xml_node v) {
    return v && std::string_view(v.name()) == "true";
}

const char* valueString(pugi::xml_node v) {
    return v && std::string_view(v.name()) == "string" ? v.text().get() : nullptr;
}

bool readPair(pugi::xml_node dict, const char* key, float* out) {
    const char* s = valueString(dictValue(dict, key));
    return s && parseNumberList(s, out, 2);
}

bool readRect(pugi::xml_node dict, const char* key, float* out) {
    const char* s = valueString(dictValue(dict, key));
    return s && parseNumberList(s, out, 4);
}

bool readFrame(pugi::xml_node d, int format, AtlasFrameDef* f, std::string* why) {
    float r[4], p[2], sz[2];
    // A frame stored downscaled says by how much; its other numbers count full-size pixels.
    if (pugi::xml_node v = dictValue(d, "scale")) {
        if (!valueNumber(v, &f->scale) || f->scale <= 0) {
            *why = "bad scale";
            return false;
        }
    }
    if (format == 0) {
        float v[8];
        const char* keys[8] = {"x",       "y",       "width",         "height",
                               "offsetX", "offsetY", "originalWidth", "originalHeight"};
        for (int i = 0; i < 8; ++i) {
            if (!valueNumber(dictValue(d, keys[i]), &v[i])) {
                *why = std::string("bad or missing ") + keys[i];
                return false;
            }
        }
        f->rect = Rect(v[0], v[1], v[2], v[3]);
        f->offset = Vec2(v[4], v[5]);
        // In this format the sign of the original size is dropped, so -64 is taken as 64 and
        // cannot trip the negative check below.
        f->originalSize = Size(std::fabs(v[6]), std::fabs(v[7]));
    } else if (format == 1 || format == 2) {
        if (!readRect(d, "frame", r)) {
            *why = "bad or missing frame";
            return false;
        }
        // Both values are reset because a failed read may have filled in the first one.
        if (!readPair(d, "offset", p)) p[0] = p[1] = 0;
        if (!readPair(d, "sourceSize", sz)) {
            // Without a source size the frame counts as untrimmed, and its stored size is brought
            // to full size: 50 pixels wide at scale 2 gives 100.
            sz[0] = r[2] * f->scale;
            sz[1] = r[3] * f->scale;
        }
        f->rect = Rect(r[0], r[1], r[2], r[3]);
        // Format 1 ignores a "rotated" key even when one is present.
        f->rotated = format == 2 && valueBool(dictValue(d, "rotated"));
        f->offset = Vec2(p[0], p[1]);
        f->originalSize = Size(sz[0], sz[1]);
    } else if (format == 3) {
        if (!readRect(d, "textureRect", r)) {
            *why = "bad or missing textureRect";
            return false;
        }
        if (!readPair(d, "spriteOffset", p)) p[0] = p[1] = 0;
        if (!readPair(d, "spriteSourceSize", sz)) {
            sz[0] = r[2] * f->scale;
            sz[1] = r[3] * f->scale;
        }
        f->rect = Rect(r[0], r[1], r[2], r[3]);
        f->rotated = valueBool(dictValue(d, "textureRotated"));
        f->offset = Vec2(p[0], p[1]);
        f->originalSize = Size(sz[0], sz[1]);
    } else {
        *why = "unsupported format " + std::to_string(format);
        return false;
    }
    // Offsets are left out of this check, as they may point either way.
    if (f->rect.origin.x < 0 || f->rect.origin.y < 0 || f->rect.size.width < 0 ||
        f->rect.size.height < 0 || f->originalSize.width < 0 || f->originalSize.height < 0) {
        *why = "negative rectangle";
        return false;
    }
    return true;
}

}  // namespace

std::optional<AtlasPlist> parseAtlasPlist(std::string_view xml, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result res =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!res) {
        if (error)
            *error = std::string("not valid XML: ") + res.description() + " at byte " +
                     std::to_string(res.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) {
        if (error) *error = "no <plist><dict> at the top";
        return std::nullopt;
    }
    pugi::xml_node frames = dictValue(root, "frames");
    if (!frames || std::string_view(frames.name()) != "dict") {
        if (error) *error = "no \"frames\" dictionary";
        return std::nullopt;
    }
    AtlasPlist out;
    pugi::xml_node meta = dictValue(root, "metadata");
    if (meta) {
        float f = 0;
        // If the number is missing or unreadable, out.format keeps its initial value. A fraction
        // is cut off, so "3.0" selects format 3.
        if (valueNumber(dictValue(meta, "format"), &f)) out.format = int(f);
        const char* tex = valueString(dictValue(meta, "textureFileName"));
        if (!tex || !*tex) tex = valueString(dictValue(meta, "realTextureFileName"));
        // tex points into text owned by doc, so it is copied before doc goes out of scope.
        if (tex) out.textureFileName = tex;
    }
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        // When a key has no value and another key follows at once, d is that next key; its name is
        // not "dict", so the frame is skipped with a warning.
        pugi::xml_node d = k.next_sibling();
        AtlasFrameDef f;
        f.name = k.text().get();
        std::string why;
        if (f.name.empty()) {
            out.warnings.push_back("frame without a name");
            continue;
        }
        if (!d || std::string_view(d.name()) != "dict") {
            out.warnings.push_back(f.name + ": no frame dictionary");
            continue;
        }
        if (!readFrame(d, out.format, &f, &why)) {
            out.warnings.push_back(f.name + ": " + why);
            continue;
        }
        // Each pair holds the alias first and the frame's name second. Aliases are gathered only
        // once readFrame has succeeded, so a rejected frame leaves none behind, and before f is
        // moved, since its name is still needed. Without an "aliases" entry the node is empty and
        // the loop does not run.
        if (out.format == 3) {
            pugi::xml_node aliases = dictValue(d, "aliases");
            for (pugi::xml_node a = aliases.child("string"); a; a = a.next_sibling("string"))
                if (*a.text().get()) out.aliases.emplace_back(a.text().get(), f.name);
        }
        out.frames.push_back(std::move(f));
    }
    return out;
}

}  // namespace engine
