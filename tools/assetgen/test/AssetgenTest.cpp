// The art generator: placeholders, tables, and whole runs over a small source tree.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ArtCatalog.h"
#include "AtlasPacker.h"
#include "Expression.h"
#include "FrameLists.h"
#include "Generator.h"
#include "SvgTemplate.h"

namespace assetgen {
namespace {

namespace fs = std::filesystem;

// Each row holds either a value with an empty error or no value with an exact message. The
// comparison below therefore checks that a success leaves no message and that a failure yields no
// number.
TEST(Expression, ValuesAndErrors) {
    // The evaluator learns names only through this callback. nullopt means the name is unknown,
    // which is how "depth * 2" ends in its "no numeric parameter" message.
    auto lookup = [](std::string_view n) -> std::optional<double> {
        if (n == "w") return 120;
        if (n == "t") return 0.25;
        return std::nullopt;
    };
    struct Case {
        const char* text;
        std::optional<double> value;
        const char* error;
    };
    // With w = 120 and t = 0.25, -(120 - 20) * 0.25 gives -25. The -7 % 3 row expects 2, where C++
    // would give -1, so the remainder follows the divisor's sign. Angles are in degrees: sin(90) +
    // cos(0) + mix(10, 20, 0.25) is 1 + 1 + 12.5 = 14.5.
    for (const Case& c : std::initializer_list<Case>{
             {"w / 2 - 3", 57, ""},
             {"-(w - 20) * t", -25, ""},
             {"2 * 3 + 4 * 5", 26, ""},
             {"-7 % 3", 2, ""},
             {"min(w, 80) + max(1, 2)", 82, ""},
             {"sin(90) + cos(0) + mix(10, 20, t)", 14.5, ""},
             {"w +", std::nullopt, "expression ends too early"},
             {"(w", std::nullopt, "missing ')'"},
             {"w / (t - t)", std::nullopt, "division by zero"},
             {"depth * 2", std::nullopt, "no numeric parameter 'depth'"},
             {"tan(t)", std::nullopt, "unknown function 'tan'"},
             {"min(w)", std::nullopt, "min takes 2 argument(s)"},
             {"w w", std::nullopt, "unexpected 'w'"},
         }) {
        // Declared inside the loop so that a message left by one row cannot satisfy the next.
        std::string error;
        std::optional<double> v = Expression::evaluate(c.text, lookup, &error);
        EXPECT_EQ(v.has_value(), c.value.has_value()) << c.text;
        // Reading an empty optional is undefined, so the numbers are compared only when both sides
        // have one; a mismatch in presence was already reported above.
        if (v && c.value) {
            EXPECT_NEAR(*v, *c.value, 1e-9) << c.text;
        }
        EXPECT_EQ(error, c.error) << c.text;
    }
    // Numbers are written with at most three decimals and no trailing zeros. -0.0001 rounds to
    // zero and must lose its sign too, or "-0" would end up in the drawn SVG.
    EXPECT_EQ(Expression::format(57), "57");
    EXPECT_EQ(Expression::format(-0.0001), "0");
    EXPECT_EQ(Expression::format(1.23456), "1.235");
}

TEST(SvgTemplate, FillsParametersStyleAndDefs) {
    // The label holds markup characters on purpose: parameter values are escaped when filled in,
    // while the defs text goes in as it is. The expression draws on both maps, w from the
    // parameters and stroke from the style: 40 - 2 * 3 = 34.
    SvgTemplate::Values params{{"label", "<Lv & 1>"}, {"w", "40"}};
    SvgTemplate::Values style{{"gold", "#FFD54A"}, {"stroke", "3"}};
    std::string error;
    auto out = SvgTemplate::expand("{{label}}|{{gold}}|{{= w - 2 * stroke}}|{{ defs }}", params,
                                   style, "<g/>", &error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(*out, "&lt;Lv &amp; 1&gt;|#FFD54A|34|<g/>");

    EXPECT_FALSE(SvgTemplate::expand("a\nb {{colour}}", params, style, "", &error));
    EXPECT_EQ(error, "line 2: no parameter 'colour'");
    // An expression's own message is passed on behind the line and the whole placeholder, so the
    // author of a template can find it by text search.
    EXPECT_FALSE(SvgTemplate::expand("{{= w *}}", params, style, "", &error));
    EXPECT_EQ(error, "line 1: {{= w *}}: expression ends too early");
    EXPECT_FALSE(SvgTemplate::expand("<svg>{{w", params, style, "", &error));
    EXPECT_EQ(error, "line 1: placeholder '{{' is never closed");
}

// newerFeature returns the name of what it objects to, or an empty string when there is nothing.
// It works on bare fragments, so these inputs need no svg root. An href counts as newer only
// without the xlink: prefix.
TEST(SvgTemplate, RefusesWhatSvg11DoesNotHave) {
    EXPECT_EQ(SvgTemplate::newerFeature("<feDropShadow dx='1'/>"), "feDropShadow");
    EXPECT_EQ(SvgTemplate::newerFeature("<use href='#a'/>"), "href without xlink:");
    EXPECT_EQ(SvgTemplate::newerFeature("<use xlink:href='#a'/><feGaussianBlur/>"), "");
}

TEST(SvgTemplate, DocumentMustBeWellFormedAtItsListedSize) {
    std::string error;
    EXPECT_TRUE(SvgTemplate::checkDocument("<svg width='40' height='20'/>", 40, 20, &error));
    // Width matches and height does not, so a check of one side alone would let this through.
    EXPECT_FALSE(SvgTemplate::checkDocument("<svg width='40' height='20'/>", 40, 30, &error));
    EXPECT_EQ(error, "drawn at 40 x 20, listed as 40 x 30");
    EXPECT_FALSE(
        SvgTemplate::checkDocument("<svg width='40' height='20'><g></svg>", 40, 20, &error));
    // Only the key phrase is matched here, which leaves the rest of the message free to change.
    EXPECT_NE(error.find("not well-formed"), std::string::npos);
}

// A throw-away source tree: res/atlas lists, art tables and templates.
class SourceTree {
public:
    SourceTree() {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for several trees in one process. A later process can be given an old id again,
        // hence the removal of whatever is left under that name.
        root_ = fs::temp_directory_path() /
                ("assetgen-test-" + std::to_string(::getpid()) + "-" + std::to_string(next_++));
        fs::remove_all(root_);
        // Style lines are a name and a value; what follows "defs:" is SVG text that templates pull
        // in with {{defs}}. The tests' templates rely on the gold entry and on the gradient id g,
        // so renaming either breaks them.
        write("art/style.txt", "gold #FFD54A\nink #2A140B\ndefs:\n<linearGradient id='g'/>\n");
    }
    // The whole tree goes, outputs included, so anything a test wants from a run has to be read
    // while its SourceTree is still in scope.
    ~SourceTree() { fs::remove_all(root_); }
    void write(const std::string& path, const std::string& text) {
        // Parent directories are made on demand, so tests can write in any order. An existing file
        // is replaced, which the alias test uses to swap the list between runs. The stream is a
        // temporary, so the text is flushed and closed before the function returns.
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path, std::ios::binary) << text;
    }
    const fs::path& root() const { return root_; }
    // Runs the generator; its messages land in *messages.
    int generate(std::string* messages, const std::string& out = "out") {
        // Filled by position: lists, source, out, art, work, sheets, threads. Reordering the
        // fields of GeneratorOptions would silently send paths to the wrong places. Only the out
        // directory varies between calls; runs on one tree share the work and sheets directories.
        GeneratorOptions o{root_ / "res/atlas", root_, root_ / out, root_ / "art", root_ / "work",
                           root_ / "sheets",    4};
        // gtest allows one stderr capture at a time, so it is opened and closed within this call
        // and tests get the text through the pointer.
        testing::internal::CaptureStderr();
        int rc = Generator(o).run();
        *messages = testing::internal::GetCapturedStderr();
        return rc;
    }
    std::string read(const std::string& path) const {
        // A file that cannot be opened reads as empty text. Callers that compare two files should
        // first know that the run succeeded.
        std::ifstream in(root_ / path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    // Shared by all trees in the process and never reset, so two trees alive at once get different
    // directories.
    static inline int next_ = 0;
    fs::path root_;
};

using Picture = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

// A written picture as RGBA bytes; null when it cannot be read.
Picture loadRgba(const fs::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    // RGBA32 means the bytes lie in memory as R, G, B, A on any machine, which lets the tests read
    // alpha at offset 3. The converted surface is a separate copy and the only one the Picture
    // owns; with a null pointer the deleter is not run.
    Picture out(loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr,
                SDL_FreeSurface);
    if (loaded) SDL_FreeSurface(loaded);
    return out;
}

// The radius grows with t. Two looping frames get t = 0 and 0.5, so the discs have radius 4 and 9
// and leave clear margins in a 30 x 30 picture for the trimming to remove.
const char* kDisc =
    "<svg xmlns='http://www.w3.org/2000/svg' width='{{w}}' height='{{h}}'><defs>{{defs}}</defs>"
    "<circle cx='{{= w / 2}}' cy='{{= h / 2}}' r='{{= 4 + 10 * t}}' fill='{{gold}}'/></svg>";

TEST(Generator, DrawsFramesFromTablesAndKeepsBoxesForTheRest) {
    SourceTree tree;
    tree.write("res/atlas/ui/fx/fx.frames",
               "pulse_01.png 30 30\npulse_02.png 30 30\nplain.png 20 10\n");
    // The directory under art mirrors the atlas path under res/atlas, and the template and its
    // table share a base name. plain.png gets no row, so it has to come out as a placeholder box.
    tree.write("art/ui/fx/fx/pulse.svg", kDisc);
    tree.write("art/ui/fx/fx/pulse.table", "pulse_%02d.png frames=2 mode=loop\n");
    std::string messages;
    ASSERT_EQ(tree.generate(&messages), 0) << messages;
    const Picture atlas = loadRgba(tree.root() / "out/ui/fx/fx.png");
    ASSERT_TRUE(atlas);
    std::string plist = tree.read("out/ui/fx/fx.plist");
    for (const char* n : {"pulse_01.png", "pulse_02.png", "plain.png"})
        EXPECT_NE(plist.find(n), std::string::npos) << n;

    // The disc is stored without its transparent corners, every edge of what is kept holds
    // ink, and the list keeps the full picture's size; the labelled box has no border to lose.
    int fx = 0, fy = 0, fw = 0, fh = 0, sw = 0, sh = 0;
    const size_t at = plist.find("<key>pulse_01.png</key>");
    ASSERT_NE(at, std::string::npos);
    // The entry ends at the first closing dict after the key, which keeps the searches below from
    // reading a neighbouring frame's values.
    const std::string entry = plist.substr(at, plist.find("</dict>", at) - at);
    // The first double brace in the entry opens the frame rectangle: position in the atlas, then
    // stored size.
    ASSERT_EQ(std::sscanf(entry.substr(entry.find("{{")).c_str(), "{{%d,%d},{%d,%d}}", &fx, &fy,
                          &fw, &fh),
              4);
    // The search starts from the sourceSize key because other values in the entry begin with a
    // brace as well. Adding 8 steps over "<string>" and leaves the scan at the brace.
    ASSERT_EQ(
        std::sscanf(entry.substr(entry.find("<string>{", entry.find("sourceSize")) + 8).c_str(),
                    "{%d,%d}", &sw, &sh),
        2);
    EXPECT_EQ(sw, 30);
    EXPECT_EQ(sh, 30);
    EXPECT_LT(fw, 30);
    EXPECT_LT(fh, 30);
    // True if at least one pixel in the rectangle has non-zero alpha. Rows are stepped by pitch,
    // since SDL may pad them beyond four bytes a pixel.
    auto inked = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (static_cast<const Uint8*>(atlas->pixels)[y * atlas->pitch + x * 4 + 3])
                    return true;
        return false;
    };
    // Strips one pixel thick along the four sides. An empty strip would mean the trim left a clear
    // row or column behind.
    EXPECT_TRUE(inked(fx, fy, fw, 1) && inked(fx, fy + fh - 1, fw, 1));
    EXPECT_TRUE(inked(fx, fy, 1, fh) && inked(fx + fw - 1, fy, 1, fh));
    EXPECT_NE(plist.find("<string>{{0,0},{20,10}}</string>"), std::string::npos);
    EXPECT_TRUE(fs::exists(tree.root() / "sheets/ui/fx/fx.png"));

    // A second run writes the same bytes.
    std::string png = tree.read("out/ui/fx/fx.png");
    // The run uses four threads and writes to another directory, so matching bytes require that
    // neither the finishing order of the threads nor the output path reaches the files.
    ASSERT_EQ(tree.generate(&messages, "again"), 0) << messages;
    EXPECT_EQ(tree.read("again/ui/fx/fx.png"), png);
    EXPECT_EQ(tree.read("again/ui/fx/fx.plist"), plist);
}

// The integers in the string value that follows <key>key</key> in one frame's list entry.
std::vector<int> listed(const std::string& plist, const std::string& frame, const char* key) {
    // Matching the tags along with the name matters: a bare search for 11.png would also hit
    // 2011.png.
    const size_t at = plist.find("<key>" + frame + "</key>");
    if (at == std::string::npos) return {};
    const std::string entry = plist.substr(at, plist.find("</dict>", at) - at);
    const size_t k = entry.find(std::string("<key>") + key + "</key>");
    // A frame or key that is not there gives an empty list. Tests use this to assert that a frame
    // has no scale, and check sizes before indexing where they expect values.
    if (k == std::string::npos) return {};
    // Steps past the six characters of "</key>", then past the next tag whatever its name, so the
    // same code reads both string and integer values.
    const size_t from = entry.find('>', entry.find('<', entry.find("</key>", k) + 6)) + 1;
    std::vector<int> out;
    // Splitting "{{2,40},{20,15}}" at commas gives "{{2", "40}", "{20" and "15}}". Leading braces
    // are erased and stoi stops at the trailing ones. It also stops at a decimal point, so an
    // offset of 2.5 is read as 2.
    std::istringstream words(entry.substr(from, entry.find('<', from) - from));
    for (std::string w; std::getline(words, w, ',');) {
        w.erase(0, w.find_first_not_of("{"));
        if (!w.empty()) out.push_back(std::stoi(w));
    }
    return out;
}

// A frame marked "half" is drawn at its full size, stored at half (trimmed on whole stored
// pixels) and listed at the full size with its scale; its soft edge keeps its colour.
TEST(Generator, HalfFramesAreStoredAtHalfAndListedAtFullSize) {
    SourceTree tree;
    // Both frames are drawn from the same template, one halved and one whole, so same.png shows
    // where the ink really lies and serves as the measure for board.png.
    tree.write("res/atlas/ui/fx/fx.frames", "board.png 40 30 half\nsame.png 40 30\n");
    // The off-centre circle covers x from 8.5 to 30.5, which is pixels 8 up to 31. The odd right
    // edge has to be widened to 32 for halving, while the left edge is already even.
    tree.write("art/ui/fx/fx/board.svg",
               "<svg xmlns='http://www.w3.org/2000/svg' width='{{w}}' height='{{h}}'>"
               "<circle cx='19.5' cy='15' r='11' fill='{{gold}}'/></svg>");
    tree.write("art/ui/fx/fx/board.table", "board.png\nsame.png\n");
    std::string messages;
    ASSERT_EQ(tree.generate(&messages), 0) << messages;
    const std::string plist = tree.read("out/ui/fx/fx.plist");
    EXPECT_EQ(listed(plist, "board.png", "scale"), std::vector<int>{2});
    EXPECT_TRUE(listed(plist, "same.png", "scale").empty());
    EXPECT_EQ(listed(plist, "board.png", "sourceSize"), (std::vector<int>{40, 30}));
    const std::vector<int> frame = listed(plist, "board.png", "frame"),
                           part = listed(plist, "board.png", "sourceColorRect"),
                           ink = listed(plist, "same.png", "sourceColorRect");
    ASSERT_EQ(frame.size(), 4u);
    ASSERT_EQ(part.size(), 4u);
    ASSERT_EQ(ink.size(), 4u);
    // sourceColorRect is given in full-size pixels and frame in stored ones, so for a halved frame
    // the first is exactly twice the second.
    EXPECT_EQ(part[2], 2 * frame[2]);
    EXPECT_EQ(part[3], 2 * frame[3]);
    // The kept part is the ink's box widened to even edges, and no more.
    for (int i : {0, 1}) {
        EXPECT_EQ(part[i] % 2, 0);
        // Index i is the x or y start and i + 2 its extent. The start is rounded down to even; the
        // end may move outward by one pixel at most and must not cut into the ink.
        EXPECT_EQ(part[i], ink[i] - ink[i] % 2);
        EXPECT_GE(part[i] + part[i + 2], ink[i] + ink[i + 2]);
        EXPECT_LE(part[i] + part[i + 2], ink[i] + ink[i + 2] + 1);
    }

    const Picture atlas = loadRgba(tree.root() / "out/ui/fx/fx.png");
    ASSERT_TRUE(atlas);
    auto pixel = [&](int x, int y) {
        return static_cast<const Uint8*>(atlas->pixels) + y * atlas->pitch + x * 4;
    };
    // Counts the half-transparent pixels that pass through the colour check. Without it the test
    // could succeed on solid pixels alone and say nothing about the soft edge.
    int edge = 0;
    for (int y = frame[1]; y < frame[1] + frame[3]; ++y) {
        for (int x = frame[0]; x < frame[0] + frame[2]; ++x) {
            const Uint8* p = pixel(x, y);
            // Faint pixels carry little colour of their own (the renderer rounds them).
            if (p[3] < 64) continue;
            edge += p[3] < 255;
            // The expected colour is gold, #FFD54A. If halving averaged colours without weighting
            // them by alpha, clear neighbours would pull the edge towards black and miss the
            // tolerance by far.
            EXPECT_NEAR(p[0], 0xFF, 3) << x << "," << y;
            EXPECT_NEAR(p[1], 0xD5, 3) << x << "," << y;
            EXPECT_NEAR(p[2], 0x4A, 3) << x << "," << y;
        }
    }
    EXPECT_GT(edge, 0);
    EXPECT_EQ(pixel(frame[0] + frame[2] / 2, frame[1] + frame[3] / 2)[3], 255);
}

TEST(FrameLists, HalfIsTheOnlyMarkAndNeedsEvenSizes) {
    SourceTree tree;
    // Two good rows among three bad ones: an odd width, an unknown mark and an odd height. Loading
    // must go on after each error, keep the good rows and report the bad ones in file order.
    tree.write("res/atlas/ui/fx/fx.frames",
               "a.png 40 30 half\nb.png 40 30\nc.png 41 30 half\nd.png 40 30 double\n"
               "e.png 40 31 half\n");
    std::vector<std::string> errors;
    FrameLists lists = FrameLists::load(tree.root() / "res/atlas", &errors);
    const auto& frames = lists.atlases.at("ui/fx/fx");
    // The sizes are asserted, not merely expected, because the lines after them index into the
    // vector.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].half);
    EXPECT_FALSE(frames[1].half);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("fx.frames:3: a frame stored at half size needs an even width"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("fx.frames:4: expected: frameName width height [half]"),
              std::string::npos)
        << errors[1];
    EXPECT_NE(errors[2].find("fx.frames:5: a frame stored at half size"), std::string::npos);
}

// An alias is listed with its frame's packed rectangle and adds no pixels to the atlas; an
// alias of nothing, or of a name already taken, is refused with its line.
TEST(FrameLists, AliasesShareTheirFramesRectangle) {
    SourceTree tree;
    // The alias stands before the frame it names, so resolving it cannot depend on the order of
    // the list.
    tree.write("res/atlas/ui/fx/fx.frames", "2011.png = 11.png\n11.png 24 24\n12.png 30 20\n");
    tree.write("art/ui/fx/fx/icon.svg",
               "<svg xmlns='http://www.w3.org/2000/svg' width='{{w}}' height='{{h}}'>"
               "<circle cx='{{= w / 2}}' cy='{{= h / 2}}' r='{{r}}' fill='{{gold}}'/></svg>");
    // Different radii give the two icons different trimmed sizes, so their packed rectangles
    // cannot be confused in the comparison below.
    tree.write("art/ui/fx/fx/icon.table", "11.png r=9\n12.png r=6\n");
    std::string messages;
    ASSERT_EQ(tree.generate(&messages), 0) << messages;
    const std::string plist = tree.read("out/ui/fx/fx.plist");
    for (const char* key : {"frame", "offset", "sourceColorRect", "sourceSize"}) {
        EXPECT_FALSE(listed(plist, "2011.png", key).empty()) << key;
        EXPECT_EQ(listed(plist, "2011.png", key), listed(plist, "11.png", key)) << key;
    }
    EXPECT_NE(listed(plist, "2011.png", "frame"), listed(plist, "12.png", "frame"));
    const std::string png = tree.read("out/ui/fx/fx.png");
    // The same two frames without the alias. Identical atlas bytes from this run show that the
    // alias changed neither the packing nor the pixels.
    tree.write("res/atlas/ui/fx/fx.frames", "11.png 24 24\n12.png 30 20\n");
    ASSERT_EQ(tree.generate(&messages, "plain"), 0) << messages;
    EXPECT_EQ(tree.read("plain/ui/fx/fx.png"), png);

    // Only the first alias is valid. The others name a missing frame, reuse a frame's name, repeat
    // an alias, and point at another alias; the last is refused because a target has to be a frame
    // itself.
    tree.write("res/atlas/ui/fx/fx.frames",
               "11.png 24 24\n2011.png = 11.png\n2012.png = 12.png\n11.png = 11.png\n"
               "2011.png = 11.png\n3011.png = 2011.png\n");
    std::vector<std::string> errors;
    FrameLists lists = FrameLists::load(tree.root() / "res/atlas", &errors);
    ASSERT_EQ(lists.aliases.at("ui/fx/fx").size(), 1u);
    EXPECT_EQ(lists.aliases.at("ui/fx/fx")[0].name, "2011.png");
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("fx.frames:3: 2012.png is an alias of 12.png, which this list does "
                             "not hold as a frame"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("fx.frames:4: 11.png is already a name"), std::string::npos)
        << errors[1];
    EXPECT_NE(errors[2].find("fx.frames:5: 2011.png is already a name"), std::string::npos)
        << errors[2];
    EXPECT_NE(errors[3].find("fx.frames:6: 3011.png is an alias of 2011.png"), std::string::npos)
        << errors[3];
    // The same list errors make a whole run fail with 1 and reach stderr, instead of the bad rows
    // being skipped quietly.
    EXPECT_EQ(tree.generate(&messages, "bad"), 1);
    EXPECT_NE(messages.find("2012.png is an alias of 12.png"), std::string::npos) << messages;
}

TEST(Generator, BadSourcesFailNamingTemplateAndFrame) {
    struct Case {
        const char* svg;
        const char* row;
        const char* message;
    };
    // Each row breaks one thing in an otherwise usable source. In the variant case the small rect
    // keeps the picture from being empty and its fill refers to the gradient g, which {{defs}}
    // supplies, so #shape-b is the one dangling reference. The ghost.png case fails on the table
    // row, not the template, so its message names the list.
    for (const Case& c : std::initializer_list<Case>{
             {"<svg xmlns='http://www.w3.org/2000/svg' width='{{w}}' height='{{h}}'><rect "
              "width='{{w}}' height='{{h}}' fill='{{colour}}'/></svg>",
              "icon.png", "ui/fx/fx/icon.svg: icon.png: line 1: no parameter 'colour'"},
             {"<svg xmlns='http://www.w3.org/2000/svg' width='{{w}}' height='{{h}}'><rect "
              "width='{{w}}' height='{{h}}' fill='{{gold}}'></svg>",
              "icon.png", "ui/fx/fx/icon.svg: icon.png: not well-formed SVG"},
             {"<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'><rect width='32' "
              "height='32' fill='{{gold}}'/></svg>",
              "icon.png", "ui/fx/fx/icon.svg: icon.png: drawn at 32 x 32, listed as 24 x 24"},
             {"<svg xmlns='http://www.w3.org/2000/svg' width='{{w}}' height='{{h}}'><rect "
              "width='{{w}}' height='{{h}}' fill='{{gold}}' opacity='0'/></svg>",
              "icon.png", "ui/fx/fx/icon.svg: icon.png: rendered empty"},
             // A variant named by the row that the template does not define.
             {"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
              "width='{{w}}' height='{{h}}'><defs>{{defs}}<circle id='shape-a' r='9' "
              "fill='{{gold}}'/></defs><rect width='4' height='4' fill='url(#g)'/><use "
              "xlink:href='#shape-{{kind}}' x='12' y='12'/></svg>",
              "icon.png kind=b",
              "ui/fx/fx/icon.svg: icon.png: points at #shape-b, which the document does not "
              "define"},
             {"<svg xmlns='http://www.w3.org/2000/svg' width='{{w}}' height='{{h}}'><filter "
              "id='f'><feDropShadow/></filter></svg>",
              "icon.png", "ui/fx/fx/icon.svg: icon.png: uses feDropShadow"},
             {"<svg xmlns='http://www.w3.org/2000/svg' width='{{w}}' height='{{h}}'><rect "
              "width='{{w}}' height='{{h}}' fill='{{gold}}'/></svg>",
              "ghost.png", "ghost.png is not in res/atlas/ui/fx/fx.frames"},
         }) {
        // A new tree for each case, so no output or scratch file from an earlier one can influence
        // the result.
        SourceTree tree;
        tree.write("res/atlas/ui/fx/fx.frames", "icon.png 24 24\n");
        tree.write("art/ui/fx/fx/icon.svg", c.svg);
        tree.write("art/ui/fx/fx/icon.table", std::string(c.row) + "\n");
        std::string messages;
        EXPECT_EQ(tree.generate(&messages), 1) << c.message;
        // Searched for within the captured text, since a run may print other messages around it.
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
}

TEST(Generator, FontGetsItsGlyphsAndTheBlank) {
    SourceTree tree;
    // The font row lists 16 characters; with the blank added by the generator that makes the 17
    // checked below. The charmap row gives a cell of 14 x 20 and a first and last character.
    tree.write("res/atlas/assets.list",
               "font ui/lv 24 0123456789Lv/+-¥\ncharmap ui/num.png 14 20 / 9\n");
    // Art for entries of assets.list lives under art/files, and its table rows name the asset's
    // path. One template serves every glyph: {{ch}} is filled with the character being drawn.
    tree.write("art/files/glyph.svg",
               "<svg xmlns='http://www.w3.org/2000/svg' width='{{w}}' height='{{h}}'>"
               "<text x='{{= w / 2}}' y='{{= h - 4}}' font-family='sans-serif' font-size='16' "
               "text-anchor='middle' fill='{{gold}}'>{{ch}}</text></svg>");
    tree.write("art/files/glyph.table", "ui/lv\nui/num.png\n");
    std::string messages;
    ASSERT_EQ(tree.generate(&messages), 0) << messages;
    std::string fnt = tree.read("out/ui/lv.fnt");
    EXPECT_NE(fnt.find("chars count=17"), std::string::npos) << fnt;
    // The trailing space in this string is deliberate: it checks the blank, which the list does
    // not mention.
    for (char c : std::string("0123456789Lv/+- "))
        EXPECT_NE(fnt.find("char id=" + std::to_string(int(c)) + " "), std::string::npos) << c;
    // A sign beyond ASCII is one glyph under its code point, not one per byte.
    EXPECT_NE(fnt.find("char id=165 "), std::string::npos) << fnt;
    SDL_Surface* strip = IMG_Load((tree.root() / "out/ui/num.png").c_str());
    ASSERT_TRUE(strip);
    // Codes 47 to 57 inclusive are 11 cells, so the strip is 154 pixels wide.
    EXPECT_EQ(strip->w, 14 * 11);  // "/" to "9"
    EXPECT_EQ(strip->h, 20);
    SDL_FreeSurface(strip);
}

TEST(ArtCatalog, AnimationsLoopWithoutASeamAndOneShotsEndClean) {
    SourceTree tree;
    // Row three lacks a mode and row four sets w, which belongs to the generator; both are refused
    // while the rest load. No a.svg is written, as loading the catalog does not need the template.
    tree.write("art/ui/fx/fx/a.table",
               "spin_%02d.png frames=4 mode=loop\nburst_%02d.png frames=3 mode=once\n"
               "bad_%02d.png frames=3\nflat.png w=3\nclash_%d.png frames=10 mode=loop\n");
    std::vector<std::string> errors;
    ArtCatalog c = ArtCatalog::load(tree.root() / "art", &errors);
    std::map<std::string, std::string> t;
    // at() throws for an entry without t, so each entry kept in this atlas has to carry one. A
    // loop of n frames steps by 1/n, giving 0.75 for the last of four; a one-shot steps by 1/(n -
    // 1) and so reaches 1 on its last frame.
    for (const auto& [name, a] : c.atlases().at("ui/fx/fx")) t[name] = a.params.at("t");
    EXPECT_EQ(t["spin_01.png"], "0.000000");
    EXPECT_EQ(t["spin_04.png"], "0.750000");  // the next step is t = 1, which is frame 1 again
    EXPECT_EQ(t["burst_01.png"], "0.000000");
    EXPECT_EQ(t["burst_03.png"], "1.000000");
    EXPECT_EQ(c.frame("ui/fx/fx", "spin_02.png")->templateFile, fs::path("ui/fx/fx/a.svg"));
    // Numbered without the zero: 1 to 10, not 01.
    EXPECT_EQ(t["clash_1.png"], "0.000000");
    EXPECT_EQ(t["clash_10.png"], "0.900000");
    // Looking up an unknown name gives something that tests false, so check the result of frame()
    // before following it.
    EXPECT_FALSE(c.frame("ui/fx/fx", "clash_01.png"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("a.table:3: an animation needs frames="), std::string::npos);
    EXPECT_NE(errors[1].find("a.table:4: 'w' is set by the generator"), std::string::npos);
}

// Frames stay inside the atlas, two pixels apart, in list order; small frames fill the room
// beside a big board instead of starting a shelf below it.
TEST(AtlasPacker, FramesKeepApartInsideASmallAtlas) {
    // The frames differ strongly in shape: one big board, sixty small cells and a bar wider than
    // the board. The bar alone forces the atlas to at least 1504 pixels, which leaves room to the
    // right of the board.
    std::vector<PackedFrame> frames{{"board.png", 1100, 720}};
    for (int i = 0; i < 60; ++i)
        frames.push_back(
            {"cell" + std::to_string(i) + ".png", 90 + (i % 3) * 20, 60 + (i % 4) * 10});
    frames.push_back({"bar.png", 1500, 30});
    int w = 0, h = 0;
    // pack writes the positions into the frames and returns the atlas size through the pointers;
    // 2048 is the limit the width is checked against below.
    AtlasPacker::pack(frames, 2048, &w, &h);
    EXPECT_EQ(frames.front().name, "board.png");
    long area = 0;
    for (size_t a = 0; a < frames.size(); ++a) {
        const PackedFrame& f = frames[a];
        area += long(f.width) * f.height;
        EXPECT_GE(f.x, 2) << f.name;
        EXPECT_GE(f.y, 2) << f.name;
        EXPECT_LE(f.x + f.width + 2, w) << f.name;
        EXPECT_LE(f.y + f.height + 2, h) << f.name;
        for (size_t b = a + 1; b < frames.size(); ++b) {
            const PackedFrame& g = frames[b];
            // A gap of two pixels along one axis is enough, as frames side by side may share the
            // same rows.
            const bool apart = f.x + f.width + 2 <= g.x || g.x + g.width + 2 <= f.x ||
                               f.y + f.height + 2 <= g.y || g.y + g.height + 2 <= f.y;
            EXPECT_TRUE(apart) << f.name << " and " << g.name;
        }
    }
    EXPECT_LE(w, 2048);
    // The frames cover 792000 + 495000 + 45000 = 1332000 pixels, so the atlas must stay below
    // 1665000. At the full width of 2048 that allows a height of 812, too little for placing all
    // the cells below the board.
    EXPECT_LT(double(w) * h, 1.25 * double(area)) << w << "x" << h;
}

// A trimmed frame's list entry: the stored size, where that part sat in the full picture and
// the same place as the offset sprites draw by (centre to centre, y up; halves when the
// margins differ by an odd count).
TEST(AtlasPacker, TrimmedFramesListTheirPlaceInTheFullPicture) {
    // After the name come stored size, atlas position, trim origin and full size. The part's
    // centre is at x = 7 + 10 = 17 against 20, hence -3; at y = 5 + 7.5 = 12.5 against 15, hence
    // 2.5 once y points up.
    PackedFrame f{"trimmed.png", 20, 15, 2, 40, 7, 5, 40, 30};
    // whole.png leaves out the trim fields and must be listed as untrimmed, with its own size as
    // the full size and a zero offset.
    std::string plist = AtlasPacker::plist({f, {"whole.png", 40, 30, 2, 2}}, "t.png", 64, 64);
    for (const char* line : {"<string>{{2,40},{20,15}}</string>", "<string>{-3,2.5}</string>",
                             "<string>{{7,5},{20,15}}</string>", "<string>{40,30}</string>",
                             "<string>{{2,2},{40,30}}</string>", "<string>{0,0}</string>",
                             "<string>{{0,0},{40,30}}</string>"})
        EXPECT_NE(plist.find(line), std::string::npos) << line;
    f.trimX = 13;  // now the right margin is the narrower
    f.trimY = 0;
    plist = AtlasPacker::plist({f}, "t.png", 64, 64);
    EXPECT_NE(plist.find("<string>{3,7.5}</string>"), std::string::npos) << plist;
    // Equal side margins of 10 give an x offset of plain 0. Vertically the centre is at 8 + 7.5 =
    // 15.5, half a pixel below the middle, so the offset turns negative.
    f.trimX = 10;
    f.trimY = 8;
    plist = AtlasPacker::plist({f}, "t.png", 64, 64);
    EXPECT_NE(plist.find("<string>{0,-0.5}</string>"), std::string::npos) << plist;
}

// A halved frame lists its stored rect, its scale and, in full-size pixels, where its part
// sat and the offset; a whole frame lists no scale.
TEST(AtlasPacker, HalvedFramesListTheirScaleAndFullSizePart) {
    // The last field is the scale. The stored 10 x 8 stands for 20 x 16 full-size pixels from (6,
    // 4), so its centre is (16, 12) in a 40 x 30 picture and the offset is -4, 3. Using the stored
    // size instead would give -9, 7.
    PackedFrame f{"half.png", 10, 8, 2, 40, 6, 4, 40, 30, 2};
    const std::string plist = AtlasPacker::plist({f, {"whole.png", 40, 30, 2, 2}}, "t.png", 64, 64);
    for (const char* line : {"<string>{{2,40},{10,8}}</string>", "<string>{-4,3}</string>",
                             "<key>scale</key>\n            <integer>2</integer>",
                             "<string>{{6,4},{20,16}}</string>", "<string>{40,30}</string>"})
        EXPECT_NE(plist.find(line), std::string::npos) << line;
    // First and last occurrence coincide, so the key appears just once; the loop above has already
    // shown that it belongs to a scale of 2.
    EXPECT_EQ(plist.find("<key>scale</key>"), plist.rfind("<key>scale</key>"));
}

}  // namespace
}  // namespace assetgen
