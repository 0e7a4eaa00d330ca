// The art check: every frame that art pack I owes is drawn from a source, at the size its
// list gives, and a name that two atlases loaded together both hold is drawn once. Every
// other listed frame is drawn or named in owed.list, and every id of res/config that names
// an icon has one.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "ArtCatalog.h"
#include "ArtRenderer.h"
#include "ArtStyle.h"
#include "FrameLists.h"
#include "engine/render/AtlasPlist.h"
#include "engine/render/BMFont.h"
#include "src/moraDefine.h"
#include "src/moraFilename.h"

namespace assetgen {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

fs::path sourceRoot() {
    const char* root = std::getenv("MORA_RES_ROOT");
    return root ? root : ".";
}

fs::path generatedRoot() {
    const char* out = std::getenv("MORA_GENERATED_RES");
    return out ? out : "build/generated";
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "<owner> <name>" lines; # starts a comment.
std::vector<std::pair<std::string, std::string>> readPairs(const fs::path& file) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream list(readFile(file));
    for (std::string line; std::getline(list, line);) {
        std::istringstream w(line);
        std::string owner, name;
        if (line.empty() || line[0] == '#' || !(w >> owner >> name)) continue;
        out.emplace_back(owner, name);
    }
    return out;
}

// The rows of a res/config table.
std::vector<Json> configRows(const char* table) {
    Json t = Json::parse(readFile(sourceRoot() / "res/config" / table), nullptr, false);
    std::vector<Json> out;
    for (const Json& row : t)
        if (row.is_object()) out.push_back(row);
    return out;
}

// Every layout under res/ui, parsed, with its path under the source root.
void forEachLayout(const std::function<void(const Json&, const std::string&)>& fn) {
    for (const auto& e : fs::recursive_directory_iterator(sourceRoot() / "res/ui"))
        if (e.path().extension() == ".json")
            fn(Json::parse(readFile(e.path()), nullptr, false),
               fs::relative(e.path(), sourceRoot()).generic_string());
}

// The client's own sources, tests left out: each file's path under the source root and text.
void forEachClientSource(const std::function<void(const std::string&, const std::string&)>& fn) {
    for (const auto& e : fs::recursive_directory_iterator(sourceRoot() / "src")) {
        const std::string ext = e.path().extension().string();
        const std::string path = fs::relative(e.path(), sourceRoot()).generic_string();
        if ((ext != ".cpp" && ext != ".h") || path.find("/test/") != std::string::npos) continue;
        fn(path, readFile(e.path()));
    }
}

int intField(const Json& row, const char* key) {
    return row.contains(key) && row[key].is_number_integer() ? row[key].get<int>() : -1;
}

// Atlases the client holds at the same time: the loading scene's, and those of the login
// road with the toast and announcement atlases it keeps.
std::vector<std::string> loadedTogether() {
    std::vector<std::string> out(mora::fileNamePng.begin(), mora::fileNamePng.end());
    for (const char* a :
         {"ui/login/login", "ui/create/create", "ui/package/tools", "ui/setting/announce"})
        out.push_back(a);
    return out;
}

class ArtCoverage : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> errors;
        lists = FrameLists::load(sourceRoot() / "res/atlas", &errors);
        catalog = ArtCatalog::load(sourceRoot() / "tools/assetgen/art", &errors);
        for (const std::string& e : errors) ADD_FAILURE() << e;
        firstWave = readPairs(sourceRoot() / "tools/assetgen/art/first-wave.list");
        owed = readPairs(sourceRoot() / "tools/assetgen/art/owed.list");
    }

    const ListedFrame* listed(const std::string& atlas, const std::string& name) const {
        auto a = lists.atlases.find(atlas);
        if (a == lists.atlases.end()) return nullptr;
        for (const ListedFrame& f : a->second)
            if (f.name == name) return &f;
        return nullptr;
    }

    FrameLists lists;
    ArtCatalog catalog;
    std::vector<std::pair<std::string, std::string>> firstWave, owed;
};

TEST_F(ArtCoverage, EveryFrameOfTheFirstWaveHasArt) {
    ASSERT_GT(firstWave.size(), 400u);
    std::vector<std::string> missing, gone;
    for (const auto& [owner, name] : firstWave) {
        const std::string& path = name;  // clang 14 lambdas cannot capture a binding
        bool inLists = owner == "files"
                           ? std::any_of(lists.files.begin(), lists.files.end(),
                                         [&](const ListedFile& f) { return f.words[1] == path; })
                           : listed(owner, name) != nullptr;
        if (!inLists) gone.push_back(owner + " " + name);
        bool drawn = owner == "files" ? catalog.file(name) : catalog.frame(owner, name);
        if (!drawn) missing.push_back(owner + " " + name);
    }
    EXPECT_TRUE(missing.empty()) << missing.size()
                                 << " frames without art, the first: " << missing.front();
    EXPECT_TRUE(gone.empty()) << "listed for art pack I but no longer in res/atlas: "
                              << gone.front();
}

TEST_F(ArtCoverage, DrawnFramesHaveTheirListedSize) {
    for (const auto& [atlas, frames] : catalog.atlases()) {
        std::string error;
        std::optional<engine::AtlasPlist> plist =
            engine::parseAtlasPlist(readFile(generatedRoot() / (atlas + ".plist")), &error);
        ASSERT_TRUE(plist) << atlas << ": " << error;
        SDL_Surface* png = IMG_Load((generatedRoot() / (atlas + ".png")).c_str());
        ASSERT_TRUE(png) << atlas;
        EXPECT_LE(png->w, 2048) << atlas;
        EXPECT_LE(png->h, 2048) << atlas;
        SDL_FreeSurface(png);
        for (const auto& [name, art] : frames) {
            const ListedFrame* f = listed(atlas, name);
            ASSERT_TRUE(f) << art.origin << " draws " << name << ", which " << atlas
                           << " does not list";
            const std::string& frame = name;  // clang 14 lambdas cannot capture a binding
            auto def =
                std::find_if(plist->frames.begin(), plist->frames.end(),
                             [&](const engine::AtlasFrameDef& d) { return d.name == frame; });
            ASSERT_NE(def, plist->frames.end()) << atlas << " " << name;
            // Trimmed frames store less; the size sprites take is the full picture's.
            EXPECT_EQ(def->originalSize.width, f->width) << atlas << " " << name;
            EXPECT_EQ(def->originalSize.height, f->height) << atlas << " " << name;
        }
    }
    for (const ListedFile& f : lists.files) {
        if (!catalog.file(f.words[1])) continue;
        const auto& w = f.words;
        fs::path file = generatedRoot() / (w[0] == "font" ? w[1] + ".png" : w[1]);
        SDL_Surface* s = IMG_Load(file.c_str());
        ASSERT_TRUE(s) << file;
        int cw = 0, ch = 0;
        if (w[0] == "image") {
            EXPECT_TRUE(FrameLists::toInt(w[2], 1, 8192, &cw) &&
                        FrameLists::toInt(w[3], 1, 8192, &ch));
            EXPECT_EQ(s->w, cw) << w[1];
            EXPECT_EQ(s->h, ch) << w[1];
        } else if (w[0] == "charmap") {
            // The strip keeps its first character and cell size.
            EXPECT_TRUE(FrameLists::toInt(w[2], 1, 512, &cw) &&
                        FrameLists::toInt(w[3], 1, 512, &ch));
            EXPECT_EQ(s->w, cw * (w[5][0] - w[4][0] + 1)) << w[1];
            EXPECT_EQ(s->h, ch) << w[1];
        }
        SDL_FreeSurface(s);
    }
}

// The written list gives an alias its frame's very rectangle, offset and size in the one
// texture, so it costs no pixels and draws the same picture.
TEST_F(ArtCoverage, AliasesShareTheirFramesRectangle) {
    size_t checked = 0;
    for (const auto& [atlas, aliases] : lists.aliases) {
        std::string error;
        std::optional<engine::AtlasPlist> plist =
            engine::parseAtlasPlist(readFile(generatedRoot() / (atlas + ".plist")), &error);
        ASSERT_TRUE(plist) << atlas << ": " << error;
        auto def = [&p = *plist](const std::string& name) -> const engine::AtlasFrameDef* {
            for (const engine::AtlasFrameDef& d : p.frames)
                if (d.name == name) return &d;
            return nullptr;
        };
        EXPECT_EQ(plist->frames.size(), lists.atlases.at(atlas).size() + aliases.size()) << atlas;
        for (const FrameAlias& alias : aliases) {
            const engine::AtlasFrameDef *a = def(alias.name), *f = def(alias.frame);
            ASSERT_TRUE(a && f) << atlas << " " << alias.name << " = " << alias.frame;
            EXPECT_EQ(a->rect, f->rect) << atlas << " " << alias.name;
            EXPECT_EQ(a->offset, f->offset) << atlas << " " << alias.name;
            EXPECT_EQ(a->originalSize, f->originalSize) << atlas << " " << alias.name;
            EXPECT_EQ(a->rotated, f->rotated) << atlas << " " << alias.name;
            ++checked;
        }
    }
    EXPECT_GT(checked, 300u);
}

TEST_F(ArtCoverage, ANameInAtlasesLoadedTogetherIsDrawnOnce) {
    struct Holder {
        std::string atlas;
        ListedFrame frame;
        const ArtInstance* art;
    };
    std::map<std::string, std::vector<Holder>> holders;
    for (const std::string& atlas : loadedTogether()) {
        auto a = lists.atlases.find(atlas);
        if (a == lists.atlases.end()) continue;
        for (const ListedFrame& f : a->second)
            holders[f.name].push_back({atlas, f, catalog.frame(atlas, f.name)});
    }
    // An alias stands for a frame of its own atlas: any other frame of that name in an atlas
    // loaded with it would take the name over, so it may share it with none.
    for (const std::string& atlas : loadedTogether()) {
        auto a = lists.aliases.find(atlas);
        if (a == lists.aliases.end()) continue;
        for (const FrameAlias& alias : a->second) {
            auto h = holders.find(alias.name);
            if (h == holders.end()) continue;
            for (const Holder& other : h->second)
                ADD_FAILURE() << alias.name << ", an alias of " << alias.frame << " in " << atlas
                              << ", is also a frame of " << other.atlas;
        }
    }
    for (const auto& [name, all] : holders) {
        for (size_t i = 1; i < all.size(); ++i) {
            const Holder &a = all[0], &b = all[i];
            std::string pair = name + " in " + a.atlas + " and " + b.atlas;
            EXPECT_EQ(a.frame.width, b.frame.width) << pair;
            EXPECT_EQ(a.frame.height, b.frame.height) << pair;
            ASSERT_TRUE(a.art && b.art) << pair << ": drawn in one, a box in the other";
            EXPECT_EQ(a.art->templateFile, b.art->templateFile) << pair;
            EXPECT_EQ(a.art->params, b.art->params) << pair;
        }
    }
}

// A loop's step after its last frame (t = 1) must draw its first frame (t = 0) again.
TEST_F(ArtCoverage, LoopsHaveNoJumpAtTheirSeam) {
    std::string error;
    auto style = ArtStyle::load(sourceRoot() / "tools/assetgen/art/style.txt", &error);
    ASSERT_TRUE(style) << error;
    std::vector<RenderJob> jobs;
    std::vector<std::string> names;
    for (const auto& [atlas, frames] : catalog.atlases()) {
        for (const auto& [name, art] : frames) {
            auto mode = art.params.find("mode");
            if (mode == art.params.end() || mode->second != "loop" || art.params.at("i") != "1")
                continue;
            const ListedFrame* f = listed(atlas, name);
            ASSERT_TRUE(f) << name;
            std::string text = readFile(sourceRoot() / "tools/assetgen/art" / art.templateFile);
            for (const char* t : {"0", "1"}) {
                SvgTemplate::Values p = art.params;
                p["t"] = t;
                p["w"] = std::to_string(f->width);
                p["h"] = std::to_string(f->height);
                p["name"] = name;
                auto svg = SvgTemplate::expand(text, p, style->values(), style->defs(), &error);
                ASSERT_TRUE(svg) << name << ": " << error;
                jobs.push_back({*svg, f->width, f->height});
            }
            names.push_back(atlas + " " + name);
        }
    }
    ASSERT_GE(names.size(), 15u);
    fs::path work = fs::temp_directory_path() / ("art-seams-" + std::to_string(::getpid()));
    std::vector<RenderResult> out = ArtRenderer(ArtRenderer::findProgram(), work, 8).render(jobs);
    fs::remove_all(work);
    for (size_t k = 0; k < names.size(); ++k) {
        RenderResult &first = out[2 * k], &after = out[2 * k + 1];
        ASSERT_TRUE(first.surface && after.surface) << names[k] << first.error << after.error;
        int worst = 0;
        for (int y = 0; y < first.surface->h; ++y) {
            auto* a = static_cast<const Uint8*>(first.surface->pixels) + y * first.surface->pitch;
            auto* b = static_cast<const Uint8*>(after.surface->pixels) + y * after.surface->pitch;
            for (int x = 0; x < first.surface->w * 4; ++x)
                worst = std::max(worst, std::abs(a[x] - b[x]));
        }
        // Rays that turn by one spacing land on their neighbours' pixels up to smoothing.
        EXPECT_LE(worst, 24) << names[k] << ": the loop jumps at its seam";
        SDL_FreeSurface(first.surface);
        SDL_FreeSurface(after.surface);
    }
}

TEST(ArtStyle, QualityColoursAreTheClientsColourTable) {
    std::string error;
    auto style = ArtStyle::load(sourceRoot() / "tools/assetgen/art/style.txt", &error);
    ASSERT_TRUE(style) << error;
    for (int q = 1; q <= 6; ++q) {
        std::optional<engine::Color4B> c = mora::colorTable.lookup(q);
        ASSERT_TRUE(c);
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", c->r, c->g, c->b);
        EXPECT_EQ(style->value("quality" + std::to_string(q)), std::string(hex)) << q;
    }
}

// The names the client asks for: frame lists, pictures in the layouts, and the "%d.png"
// families that config ids name. Those beyond the first wave are what art pack II owes.
TEST_F(ArtCoverage, NamesTheClientAsksForAreListedOrLeftToTheSecondPack) {
    std::set<std::string> asked;
    for (const auto& [atlas, frames] : lists.atlases)
        for (const ListedFrame& f : frames) asked.insert(f.name);
    std::function<void(const Json&)> walk = [&](const Json& j) {
        if (j.is_object() || j.is_array()) {
            for (const Json& v : j) walk(v);
        } else if (j.is_string()) {
            std::string s = j.get<std::string>();
            if (s.size() > 4 && (s.ends_with(".png") || s.ends_with(".jpg"))) asked.insert(s);
        }
    };
    size_t layouts = 0;
    for (const auto& e : fs::recursive_directory_iterator(sourceRoot() / "res/ui")) {
        if (e.path().extension() != ".json") continue;
        walk(Json::parse(readFile(e.path()), nullptr, false));
        ++layouts;
    }
    EXPECT_GT(layouts, 20u);
    auto ids = [](const char* table, const char* key) {
        std::vector<int> out;
        for (const Json& row : configRows(table))
            if (int v = intField(row, key); v >= 0) out.push_back(v);
        return out;
    };
    char name[64];
    for (int id : ids("monster.json", "id")) asked.insert(std::to_string(id) + ".png");
    for (int id : ids("equipment.json", "id")) asked.insert(std::to_string(id) + ".png");
    for (int id : ids("tools.json", "id")) asked.insert(std::to_string(id) + ".png");
    for (const char* table : {"equipment.json", "tools.json"}) {
        for (int q : ids(table, "quality")) {
            std::snprintf(name, sizeof name, "%02d.png", q);
            asked.insert(name);
        }
    }
    for (int id : ids("maps.json", "id")) {
        asked.insert("map_lv" + std::to_string(id) + ".png");
        asked.insert("map_name_lv" + std::to_string(id) + ".png");
    }
    for (int id : ids("pkmaps.json", "id")) asked.insert("maptitle_" + std::to_string(id) + ".png");

    std::set<std::string> firstWaveNames;
    for (const auto& [owner, n] : firstWave) firstWaveNames.insert(n);
    // Every quality, map and PK map picture the tables name is first-wave art.
    for (const std::string& n : asked) {
        bool family = n.starts_with("map_lv") || n.starts_with("map_name_lv") ||
                      n.starts_with("maptitle_") || (n.size() == 6 && n[0] == '0');
        if (family) {
            EXPECT_TRUE(firstWaveNames.count(n)) << n << " is asked for but not drawn";
        }
    }
    size_t later = 0;
    for (const std::string& n : asked) later += !firstWaveNames.count(n);
    std::printf("art: %zu names asked for, %zu of them left to art pack II\n", asked.size(), later);
}

// Every picture a layout or the client names by its whole name is in a frame list, a file
// of assets.list or the real art, so the generator draws it; else the screen shows a labelled
// box where it stands. Names that start with a digit are icons picked by config id (checked
// above), and the client's names built from pieces are left to the families above.
TEST_F(ArtCoverage, PicturesTheLayoutsAndTheClientNameAreListed) {
    std::set<std::string> known;
    for (const auto& [atlas, frames] : lists.atlases) {
        known.insert(atlas + ".png");
        for (const ListedFrame& f : frames) known.insert(f.name);
    }
    for (const auto& [atlas, aliases] : lists.aliases)
        for (const FrameAlias& a : aliases) known.insert(a.name);
    for (const ListedFile& f : lists.files) {
        known.insert(f.words[1]);
        known.insert(fs::path(f.words[1]).filename().string());
    }
    for (const auto& e : fs::recursive_directory_iterator(sourceRoot() / "res")) {
        const std::string ext = e.path().extension().string();
        if (ext != ".png" && ext != ".jpg") continue;
        known.insert(fs::relative(e.path(), sourceRoot() / "res").generic_string());
        known.insert(e.path().filename().string());
    }
    const std::regex whole(R"re(^[A-Za-z][\w/]*_[\w/]*\.(png|jpg)$)re");
    std::map<std::string, std::string> asked;  // name -> where
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& j,
                                                                    const std::string& file) {
        if (j.is_object() || j.is_array()) {
            for (const Json& v : j) walk(v, file);
        } else if (j.is_string() && std::regex_match(j.get<std::string>(), whole)) {
            asked.emplace(j.get<std::string>(), file);
        }
    };
    forEachLayout(walk);
    const std::regex literal(R"re("([^"\\]+)")re");
    forEachClientSource([&](const std::string& path, const std::string& code) {
        for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m)
            if (std::string name = (*m)[1]; std::regex_match(name, whole))
                asked.emplace(name, path);
    });
    EXPECT_GT(asked.size(), 300u);
    for (const auto& [name, where] : asked)
        EXPECT_TRUE(known.count(name)) << name << " (" << where << ") is in no frame list";
}

// A frame of the lists is drawn or owed; an owed frame is still listed and still a box, so
// it leaves the list when its art lands.
TEST_F(ArtCoverage, EveryListedFrameIsDrawnOrOwed) {
    std::set<std::pair<std::string, std::string>> owedSet(owed.begin(), owed.end());
    std::string unowed;
    size_t count = 0;
    for (const auto& [atlas, frames] : lists.atlases) {
        for (const ListedFrame& f : frames) {
            if (catalog.frame(atlas, f.name) || owedSet.count({atlas, f.name})) continue;
            unowed += "\n" + atlas + " " + f.name;
            ++count;
        }
    }
    EXPECT_EQ(count, 0u) << count
                         << " listed frames are boxes but not in tools/assetgen/art/owed.list:"
                         << unowed;
    for (const auto& [atlas, name] : owed) {
        EXPECT_TRUE(listed(atlas, name)) << "owed but no longer listed: " << atlas << " " << name;
        EXPECT_FALSE(catalog.frame(atlas, name))
            << "drawn now, take it off owed.list: " << atlas << " " << name;
    }
}

// Every id of res/config that picks an icon finds one drawn: equipment by its id mod 1000
// (and by its whole id through an alias), tools, the award specials and souls by id, skills
// by their icon id, the VIP gifts as tools.
TEST_F(ArtCoverage, ConfigIdsHaveIcons) {
    struct Family {
        const char* table;
        const char* key;
        const char* atlas;
        int modulo;
    };
    std::vector<std::string> missing;
    for (const Family& f : {Family{"equipment.json", "id", "ui/other/equipImage", 1000},
                            Family{"tools.json", "id", "ui/other/toolsImage", 0},
                            Family{"dict_soul.json", "id", "ui/package/soul/soulIcon", 0},
                            Family{"skill.json", "iconId", "ui/other/skillImage", 0},
                            Family{"vip.json", "itemId", "ui/other/toolsImage", 0}}) {
        std::vector<Json> rows = configRows(f.table);
        EXPECT_GT(rows.size(), 5u) << f.table;
        for (const Json& row : rows) {
            int id = intField(row, f.key);
            std::string name = std::to_string(f.modulo ? id % f.modulo : id) + ".png";
            if (!catalog.frame(f.atlas, name))
                missing.push_back(std::string(f.table) + " " + f.key + " " + std::to_string(id) +
                                  ": no " + name + " drawn in " + f.atlas);
        }
    }
    // Some cells name an equipment icon by the whole template id: that name is an alias of
    // the mod-1000 icon.
    std::map<std::string, std::string> equipAliases;
    if (auto a = lists.aliases.find("ui/other/equipImage"); a != lists.aliases.end())
        for (const FrameAlias& alias : a->second) equipAliases[alias.name] = alias.frame;
    for (const Json& row : configRows("equipment.json")) {
        int id = intField(row, "id");
        if (id < 1000) continue;
        const std::string whole = std::to_string(id) + ".png",
                          icon = std::to_string(id % 1000) + ".png";
        auto alias = equipAliases.find(whole);
        if (alias == equipAliases.end())
            missing.push_back("equipment.json id " + std::to_string(id) + ": no " + whole +
                              " in ui/other/equipImage; add the line \"" + whole + " = " + icon +
                              "\"");
        else if (alias->second != icon)
            missing.push_back("equipment.json id " + std::to_string(id) + ": " + whole +
                              " is an alias of " + alias->second + ", not of " + icon);
    }
    for (int special : {mora::ItemId::Gem, mora::ItemId::Gold, mora::ItemId::ArtifactPoints}) {
        std::string name = std::to_string(special) + ".png";
        if (!catalog.frame("ui/other/toolsImage", name))
            missing.push_back("award special " + std::to_string(special) + ": no " + name);
    }
    for (const std::string& m : missing) ADD_FAILURE() << m;
}

// The pictures the screens build from a config id with a pattern: the elite bosses by
// number, the gem tiers by chargeId, the war's cities, the PK cities open and closed, the
// family guards by their place on the tab and the opening events' titles by their key.
TEST_F(ArtCoverage, ConfigIdsHaveTheirPictures) {
    struct Family {
        std::string table, key, atlas;
        std::vector<const char*> patterns;
        std::function<bool(const Json&)> counts = [](const Json&) { return true; };
    };
    std::vector<std::string> missing;
    auto need = [&](const std::string& what, int id, const std::string& atlas,
                    const char* pattern) {
        char name[96];
        std::snprintf(name, sizeof name, pattern, id);
        if (!catalog.frame(atlas, name))
            missing.push_back(what + " " + std::to_string(id) + ": no " + name + " drawn in " +
                              atlas);
    };
    const std::vector<Family> families{
        {"boss.json",
         "number",
         "ui/boss/bossmonster",
         {"boss_%d_normal.png", "boss_%d_disable.png"}},
        {"charge.json",
         "chargeId",
         "ui/charge/charge",
         {"charge_item%d.png"},
         [](const Json& row) { return row.value("kind", "") == "gem"; }},
        {"family_city.json", "city", "ui/familyWar/familyWar", {"familyWar_city%d.png"}},
        {"exploration_map.json",
         "map_id",
         "ui/map/pkCity",
         {"map_%d_normal.png", "map_%d_disable.png"}},
    };
    for (const Family& f : families) {
        std::vector<Json> rows = configRows(f.table.c_str());
        EXPECT_FALSE(rows.empty()) << f.table;
        for (const Json& row : rows) {
            if (!f.counts(row)) continue;
            for (const char* pattern : f.patterns)
                need(f.table + " " + f.key, intField(row, f.key.c_str()), f.atlas, pattern);
        }
    }
    std::vector<Json> levels = configRows("family_guard.json");
    EXPECT_FALSE(levels.empty());
    for (const Json& level : levels) {
        int place = 0;
        for (const Json& boss : level.value("bosses", Json::array()))
            if (boss.is_object())
                need("family_guard.json place of guard " + std::to_string(intField(boss, "id")),
                     ++place, "ui/familyGuard/familyGuard", "familyGuard_boss_%d.png");
    }
    for (int key = mora::openActivityInfo.firstKey; key <= mora::openActivityInfo.lastKey(); ++key)
        need("opening event", key, "ui/activity/activity", "open_activity_title%d.png");
    for (const std::string& m : missing) ADD_FAILURE() << m;
}

// The texts each bitmap font is used for: the layouts' own, those the client sets on a
// layout's label of that font (seek<TextBMFont>(node, "Name")->setString(...)) and those of
// the labels it makes with the font (TextBMFont::create(text, font)). A "%d" stands for the
// digits; every other character needs its glyph, or the label shows a gap where it stands.
TEST_F(ArtCoverage, BitmapFontsHoldEveryGlyphTheirTextsUse) {
    std::map<std::string, std::string> fonts;  // .fnt path -> listed characters
    for (const ListedFile& f : lists.files)
        if (f.words[0] == "font" && f.words.size() == 4) fonts[f.words[1] + ".fnt"] = f.words[3];
    ASSERT_FALSE(fonts.empty());

    std::map<std::string, std::set<std::string>> texts;       // font -> texts, with where
    std::map<std::string, std::set<std::string>> labelFonts;  // label name -> fonts
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& j,
                                                                    const std::string& file) {
        if (j.is_object() && j.value("kind", "") == "TextBMFont" && j.contains("fnt")) {
            std::string font = j.value("fnt", "");
            if (std::string text = j.value("text", ""); !text.empty())
                texts[font].insert(text + "\t" + file);
            else
                texts[font];
            labelFonts[j.value("name", "")].insert(font);
        }
        if (j.is_object() || j.is_array())
            for (const Json& v : j) walk(v, file);
    };
    forEachLayout(walk);

    // The client's sources, tests left out: their statements, and the names of font constants.
    std::vector<std::pair<std::string, std::string>> statements;  // text, file
    std::map<std::string, std::string> fontConstants;
    const std::regex constant(R"re((\w+)\s*=\s*"([^"]+\.fnt)")re");
    forEachClientSource([&](const std::string& path, const std::string& code) {
        for (std::sregex_iterator m(code.begin(), code.end(), constant), end; m != end; ++m)
            fontConstants[(*m)[1]] = (*m)[2];
        std::istringstream in(code);
        for (std::string statement; std::getline(in, statement, ';');)
            if (statement.find("TextBMFont") != std::string::npos)
                statements.emplace_back(statement, path);
    });
    const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    auto literals = [&](const std::string& text) {
        std::vector<std::string> out;
        for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m)
            out.push_back((*m)[1]);
        return out;
    };
    const std::regex setOnLabel(
        R"re(TextBMFont\s*>\s*\([^"]*"(\w+)"\s*\)\s*->\s*setString\s*\(([\s\S]*)$)re");
    const std::regex create(R"re(TextBMFont::create\s*\(([\s\S]*)$)re");
    size_t fromCode = 0;
    for (const auto& [statement, file] : statements) {
        std::smatch m;
        if (std::regex_search(statement, m, setOnLabel)) {
            for (const std::string& font : labelFonts[m[1]])
                for (const std::string& text : literals(m[2]))
                    texts[font].insert(text + "\t" + file), ++fromCode;
        } else if (std::regex_search(statement, m, create)) {
            std::string font, args = m[1];
            std::vector<std::string> words;
            for (const std::string& l : literals(args)) {
                if (l.ends_with(".fnt"))
                    font = l;
                else
                    words.push_back(l);
            }
            for (const auto& [name, path] : fontConstants)
                if (std::regex_search(args, std::regex("\\b" + name + "\\b"))) font = path;
            if (font.empty()) continue;
            for (const std::string& text : words)
                texts[font].insert(text + "\t" + file), ++fromCode;
        }
    }
    EXPECT_GE(fromCode, 2u) << "the client's label texts were not found";

    for (const auto& [font, uses] : texts) {
        auto listedChars = fonts.find(font);
        if (listedChars == fonts.end()) {
            ADD_FAILURE() << font << " is used but assets.list lists no such font";
            continue;
        }
        std::set<uint32_t> glyphs{' '};  // the generator always adds the blank
        for (size_t i = 0; i < listedChars->second.size();)
            glyphs.insert(engine::nextCodepoint(listedChars->second, i));
        for (const std::string& use : uses) {
            const std::string text = use.substr(0, use.find('\t'));
            const std::string where = use.substr(use.find('\t') + 1);
            // Conversions: %d and its kin print digits, %s prints what no table can know.
            std::string shown = std::regex_replace(text, std::regex("%[-+ 0#]*[0-9]*[diu]"), "0");
            shown = std::regex_replace(shown, std::regex("%[-+ 0#]*[0-9]*s"), "");
            shown = std::regex_replace(shown, std::regex("%%"), "%");
            for (size_t i = 0; i < shown.size();) {
                size_t at = i;
                uint32_t c = engine::nextCodepoint(shown, i);
                EXPECT_TRUE(glyphs.count(c))
                    << font << " has no glyph for '" << shown.substr(at, i - at) << "' of \""
                    << text << "\" (" << where << ")";
            }
        }
    }
}

// The mod-1000 rule lets the ranks of one piece share an icon; two templates of another
// region or class may not, and the icon's own region and class are the pieces'. Pieces of one
// region and class but another level band get icons that differ.
TEST_F(ArtCoverage, EquipmentIconsMatchTheirTemplates) {
    struct Piece {
        int id, region, occupation, level;
        bool set;  // quality 3 and up: the sets, drawn with a halo
    };
    std::map<std::string, std::vector<Piece>> byName;
    for (const Json& row : configRows("equipment.json")) {
        int id = intField(row, "id");
        byName[std::to_string(id % 1000) + ".png"].push_back(
            {id, intField(row, "region"), intField(row, "occupation"), intField(row, "level"),
             intField(row, "quality") >= 3});
    }
    ASSERT_FALSE(byName.empty());
    // Per region and class, the look (metal, gem, aura) each band's icon has.
    std::map<std::string, std::map<std::string, std::string>> looks;
    for (const auto& [name, pieces] : byName) {
        const Piece& first = pieces.front();
        for (const Piece& p : pieces) {
            EXPECT_TRUE(p.region == first.region && p.occupation == first.occupation)
                << p.id << " and " << first.id << " share " << name << " but are region "
                << p.region << " class " << p.occupation << " and region " << first.region
                << " class " << first.occupation;
        }
        const ArtInstance* art = catalog.frame("ui/other/equipImage", name);
        if (!art) continue;  // reported by ConfigIdsHaveIcons
        auto param = [art](const char* key) {
            auto it = art->params.find(key);
            return it == art->params.end() ? std::string("?") : it->second;
        };
        EXPECT_EQ(param("region"), std::to_string(first.region)) << name << " (" << first.id << ")";
        EXPECT_EQ(param("class"), std::to_string(first.occupation))
            << name << " (" << first.id << ")";
        std::string band = std::to_string(first.level) + (first.set ? " set" : "");
        std::string look = param("metal") + " " + param("gem") + " " + param("aura");
        auto [it, fresh] = looks[param("region") + "-" + param("class")].emplace(look, band);
        EXPECT_TRUE(fresh || it->second == band)
            << name << " (level " << band << ") looks like the level " << it->second
            << " icon of its kind: " << look;
    }
}

}  // namespace
}  // namespace assetgen
