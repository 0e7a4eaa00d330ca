/*
 * Builds an index of drawable instances from the .table files below a root folder. load() collects
 * the tables, and readTable() turns each line into a directive or into one or more ArtInstance
 * entries, filed by the folder the table sits in. Faulty lines are reported and skipped, so one
 * run gathers the errors of all tables; the errors pointer must not be null. frame() and file()
 * return pointers into the maps, valid only as long as the catalog's entries are.
 */
#include "ArtCatalog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// Splits a row into words; a value may be quoted to hold blanks ("key="a b"").
bool splitRow(const std::string& line, std::vector<std::string>* words, std::string* error) {
    std::string word;
    // The flag any tells an empty quoted word from no word at all: "" yields an empty word, while
    // a run of blanks yields nothing. Quotes may open in mid-word and are dropped, so key="a b"
    // becomes the single word key=a b.
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
            if (any) words->push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (quoted) {
        *error = "unclosed quote";
        return false;
    }
    if (any) words->push_back(word);
    return true;
}

bool toCount(const std::string& s, int* out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    // The end check refuses trailing characters, as in "12x", and the limit of 99 keeps numbers
    // within the two digits of "%02d". *out may have been changed even when the result is false.
    return ec == std::errc() && end == s.data() + s.size() && *out >= 1 && *out <= 99;
}

}  // namespace

ArtCatalog ArtCatalog::load(const fs::path& root, std::vector<std::string>* errors) {
    ArtCatalog c;
    c.root_ = root;
    std::vector<fs::path> tables;
    // A root that is not a directory gives an empty catalog and no error.
    if (fs::is_directory(root)) {
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".table") tables.push_back(e.path());
    }
    // Directory iteration has no fixed order. Sorting makes it repeatable which of two clashing
    // names is kept and how the errors are ordered.
    std::sort(tables.begin(), tables.end());
    for (const fs::path& t : tables) c.readTable(t, errors);
    return c;
}

void ArtCatalog::readTable(const fs::path& table, std::vector<std::string>* errors) {
    // For ui/main/main/a.table under the root, owner is "ui/main/main" and the default template is
    // ui/main/main/a.svg.
    std::string owner = fs::relative(table.parent_path(), root_).generic_string();
    std::string tableName = fs::relative(table, root_).generic_string();
    fs::path templ = fs::relative(table, root_).replace_extension(".svg");
    SvgTemplate::Values defaults;
    std::ifstream in(table, std::ios::binary);
    std::string line;
    size_t n = 0;
    auto fail = [&](const std::string& why) {
        errors->push_back(tableName + ":" + std::to_string(n) + ": " + why);
    };
    while (std::getline(in, line)) {
        // Counted before anything is skipped, so messages give the real line in the table.
        ++n;
        if (size_t first = line.find_first_not_of(" \t\r");
            first == std::string::npos || line[first] == '#')
            continue;
        std::vector<std::string> words;
        std::string why;
        if (!splitRow(line, &words, &why)) {
            fail(why);
            continue;
        }
        // Blank lines were skipped above, so there is at least one word here.
        if (words[0] == "@template") {
            if (words.size() != 2)
                fail("expected: @template <path under the art folder>");
            else
                templ = words[1];
            continue;
        }
        SvgTemplate::Values params = defaults;
        bool ok = true;
        for (size_t i = 1; i < words.size() && ok; ++i) {
            // The first '=' splits the word, so a=b=c sets a to "b=c". An empty value is accepted,
            // an empty key is not.
            size_t eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                fail("expected key=value, got '" + words[i] + "'");
                ok = false;
            } else if (std::string key = words[i].substr(0, eq); key == "w" || key == "h" ||
                                                                 key == "name" || key == "i" ||
                                                                 key == "n" || key == "t") {
                fail("'" + key + "' is set by the generator");
                ok = false;
            } else {
                params[key] = words[i].substr(eq + 1);
            }
        }
        if (!ok) continue;
        if (words[0] == "@set") {
            // params began as a copy of defaults, so @set lines add up: a=1 followed by b=2 leaves
            // both set. A line with a bad word never gets here and changes nothing.
            defaults = params;
            continue;
        }
        std::vector<ArtInstance> made;
        const std::string& target = words[0];
        // "%02d" numbers the frames 01, 02, ...; "%d" numbers them 1, 2, ... for the
        // animations whose screens name them without the zero.
        size_t pat = target.find("%02d"), patLen = 4;
        if (pat == std::string::npos) pat = target.find("%d"), patLen = 2;
        if (pat != std::string::npos) {
            int count = 0;
            std::string mode = params.count("mode") ? params["mode"] : "";
            if (!params.count("frames") || !toCount(params["frames"], &count) ||
                (mode != "loop" && mode != "once")) {
                fail("an animation needs frames=<1..99> and mode=loop or mode=once");
                continue;
            }
            for (int i = 1; i <= count; ++i) {
                char num[16];
                std::snprintf(num, sizeof num, patLen == 4 ? "%02d" : "%d", i);
                // Only the first pattern is replaced: run_%02d.png with i = 3 gives run_03.png.
                ArtInstance a{target.substr(0, pat) + num + target.substr(pat + patLen), templ,
                              params, tableName + ":" + std::to_string(n)};
                // With four frames a loop gets t = 0, 0.25, 0.5, 0.75 and a one-shot 0, 0.333333,
                // 0.666667, 1. A one-shot of a single frame is given 1 directly, which avoids
                // dividing by zero.
                double t = mode == "loop" ? double(i - 1) / count
                                          : (count > 1 ? double(i - 1) / (count - 1) : 1.0);
                a.params["i"] = std::to_string(i);
                a.params["n"] = std::to_string(count);
                char tv[32];
                std::snprintf(tv, sizeof tv, "%.6f", t);
                a.params["t"] = tv;
                made.push_back(std::move(a));
            }
        } else {
            made.push_back(ArtInstance{target, templ, params, tableName + ":" + std::to_string(n)});
        }
        for (ArtInstance& a : made) {
            auto& slot = owner == "files" ? files_ : atlases_[owner];
            // The earlier entry stays. In an animation only the clashing frames are dropped; the
            // others are still added.
            if (auto it = slot.find(a.target); it != slot.end()) {
                fail(a.target + " is drawn already by " + it->second.origin);
                continue;
            }
            // Copied first, so the key does not depend on an object being moved from.
            std::string key = a.target;
            slot.emplace(key, std::move(a));
        }
    }
}

const ArtInstance* ArtCatalog::frame(const std::string& atlas, const std::string& name) const {
    // The atlas name must be the table folder's path with forward slashes, as readTable() stored
    // it.
    auto a = atlases_.find(atlas);
    if (a == atlases_.end()) return nullptr;
    auto f = a->second.find(name);
    return f == a->second.end() ? nullptr : &f->second;
}

const ArtInstance* ArtCatalog::file(const std::string& path) const {
    auto f = files_.find(path);
    return f == files_.end() ? nullptr : &f->second;
}

}  // namespace assetgen
