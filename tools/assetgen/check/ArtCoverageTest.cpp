// The art check: every frame that art pack I owes is drawn from a source, at the size its
// list gives, and a name that two atlases loaded together both hold is drawn once.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "ArtCatalog.h"
#include "ArtRenderer.h"
#include "ArtStyle.h"
#include "FrameLists.h"
#include "engine/render/AtlasPlist.h"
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
        std::istringstream list(readFile(sourceRoot() / "tools/assetgen/art/first-wave.list"));
        for (std::string line; std::getline(list, line);) {
            std::istringstream w(line);
            std::string owner, name;
            if (line.empty() || line[0] == '#' || !(w >> owner >> name)) continue;
            firstWave.emplace_back(owner, name);
        }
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
    std::vector<std::pair<std::string, std::string>> firstWave;
};

TEST_F(ArtCoverage, EveryFrameOfTheFirstWaveHasArt) {
    ASSERT_GT(firstWave.size(), 400u);
    std::vector<std::string> missing, gone;
    for (const auto& [owner, name] : firstWave) {
        bool inLists = owner == "files"
                           ? std::any_of(lists.files.begin(), lists.files.end(),
                                         [&](const ListedFile& f) { return f.words[1] == name; })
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
            auto def = std::find_if(plist->frames.begin(), plist->frames.end(),
                                    [&](const engine::AtlasFrameDef& d) { return d.name == name; });
            ASSERT_NE(def, plist->frames.end()) << atlas << " " << name;
            EXPECT_EQ(def->rect.size.width, f->width) << atlas << " " << name;
            EXPECT_EQ(def->rect.size.height, f->height) << atlas << " " << name;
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
    auto ids = [&](const char* table, const char* key) {
        std::vector<int> out;
        Json t = Json::parse(readFile(sourceRoot() / "res/config" / table), nullptr, false);
        for (const Json& row : t)
            if (row.is_object() && row.contains(key) && row[key].is_number_integer())
                out.push_back(row[key].get<int>());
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

}  // namespace
}  // namespace assetgen
