/*
 * Reads the whitespace-separated text lists that drive the generator into plain vectors and maps.
 * The load step walks the root for .frames files, then takes assets.list. Both go through the same
 * line reader, which drops comments and blank lines and remembers where the kept ones stood. Frame
 * lines are checked here, while assets.list lines are passed on as bare words, leaving their
 * fields to the code that uses them.
 */
#include "FrameLists.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace assetgen {

namespace fs = std::filesystem;

// The whole string must be the number: "64px" stops at the "p" and is refused. *out may already be
// overwritten when the range check fails, so read it only on true.
bool FrameLists::toInt(const std::string& s, int lo, int hi, int* out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size() && *out >= lo && *out <= hi;
}

std::vector<std::vector<std::string>> FrameLists::readLines(const fs::path& file,
                                                            std::vector<size_t>* lineNumbers) {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(file);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line)) {
        ++n;
        // A '#' cuts the line wherever it stands, so no word can contain one, not even a font's
        // list of characters.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        out.push_back(std::move(w));
        // Pushed together with the words, so index i means the same line in both vectors.
        if (lineNumbers) lineNumbers->push_back(n);
    }
    return out;
}

FrameLists FrameLists::load(const fs::path& root, std::vector<std::string>* errors) {
    FrameLists lists;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".frames") files.push_back(e.path());
    for (const fs::path& list : files) {
        std::string name = fs::relative(list, root).replace_extension().generic_string();
        // Making the entry before any line is read keeps an atlas whose list is empty.
        auto& frames = lists.atlases[name];
        std::vector<size_t> numbers;
        auto lines = readLines(list, &numbers);
        // Aliases may stand before the frame they name, so they are checked once the whole
        // list is read.
        std::vector<std::pair<FrameAlias, std::string>> pending;
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& w = lines[i];
            ListedFrame f;
            const std::string where = list.string() + ":" + std::to_string(numbers[i]);
            // Tested before the frame form, which may also have three words; "=" could never pass
            // as a width.
            if (w.size() == 3 && w[1] == "=") {
                pending.push_back({{w[0], w[2]}, where});
                continue;
            }
            if (w.size() < 3 || w.size() > 4 || !toInt(w[1], 1, 4096, &f.width) ||
                !toInt(w[2], 1, 4096, &f.height) || (w.size() == 4 && w[3] != "half")) {
                errors->push_back(where +
                                  ": expected: frameName width height [half], or alias = "
                                  "frameName");
                continue;
            }
            f.half = w.size() == 4;
            // Half a pixel cannot be stored: every stored pixel stands for two by two.
            if (f.half && (f.width % 2 || f.height % 2)) {
                errors->push_back(where +
                                  ": a frame stored at half size needs an even width "
                                  "and height");
                continue;
            }
            f.name = w[0];
            frames.push_back(f);
        }
        std::set<std::string> names;
        for (const ListedFrame& f : frames) names.insert(f.name);
        // Copied before aliases join names: an alias of an alias is refused, while names keeps
        // growing to catch two aliases with one name.
        std::set<std::string> framesOnly = names;
        for (auto& [alias, where] : pending) {
            if (!framesOnly.count(alias.frame)) {
                errors->push_back(where + ": " + alias.name + " is an alias of " + alias.frame +
                                  ", which this list does not hold as a frame");
            } else if (!names.insert(alias.name).second) {
                errors->push_back(where + ": " + alias.name + " is already a name in this list");
            } else {
                lists.aliases[name].push_back(std::move(alias));
            }
        }
    }
    lists.assetsList = root / "assets.list";
    if (fs::exists(lists.assetsList)) {
        std::vector<size_t> numbers;
        auto lines = readLines(lists.assetsList, &numbers);
        for (size_t i = 0; i < lines.size(); ++i) lists.files.push_back({lines[i], numbers[i]});
    }
    return lists;
}

}  // namespace assetgen
