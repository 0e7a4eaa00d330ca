// Writes the placeholder art the client loads until real art exists: atlases (PNG + frame
// list, each frame a labelled box of its size) from the frame lists in res/atlas, plus the
// pictures, bitmap fonts, character maps and sounds that res/atlas/assets.list names.
// A file that the source tree already has is never generated (and a stale copy is removed),
// so real art always wins.
//
//   mora_assetgen --lists <res/atlas> --source <source root> --out <generated dir>
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AtlasPacker.h"
#include "BoxPainter.h"
#include "GlyphSheet.h"
#include "ToneWriter.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

struct Options {
    fs::path lists, source, out;
};

bool toInt(const std::string& s, int lo, int hi, int* out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && end == s.data() + s.size() && *out >= lo && *out <= hi;
}

std::vector<std::vector<std::string>> readLines(const fs::path& file) {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (!w.empty()) out.push_back(std::move(w));
    }
    return out;
}

class Generator {
public:
    explicit Generator(Options o) : opt_(std::move(o)) {}

    int run() {
        for (const auto& e : fs::recursive_directory_iterator(opt_.lists)) {
            if (e.is_regular_file() && e.path().extension() == ".frames") atlas(e.path());
        }
        if (fs::exists(opt_.lists / "assets.list")) assets(opt_.lists / "assets.list");
        std::printf("assetgen: %d atlases with %d frames, %d pictures, %d fonts, %d sounds in %s\n",
                    atlases_, frames_, pictures_, fonts_, sounds_, opt_.out.c_str());
        return errors_ ? 1 : 0;
    }

private:
    // True when the source tree has the real file; a generated copy left from before goes.
    bool real(const std::string& name) {
        bool exists = fs::exists(opt_.source / "res" / name) || fs::exists(opt_.source / name);
        if (exists) {
            std::error_code ec;
            fs::remove(opt_.out / name, ec);
        }
        return exists;
    }

    void fail(const fs::path& file, size_t line, const std::string& why) {
        std::fprintf(stderr, "assetgen: %s:%zu: %s\n", file.c_str(), line, why.c_str());
        ++errors_;
    }

    void atlas(const fs::path& list) {
        std::string name = fs::relative(list, opt_.lists).replace_extension().generic_string();
        if (real(name + ".png") || real(name + ".plist")) return;
        std::vector<PackedFrame> frames;
        size_t n = 0;
        for (const auto& w : readLines(list)) {
            ++n;
            PackedFrame f;
            if (w.size() != 3 || !toInt(w[1], 1, 4096, &f.width) ||
                !toInt(w[2], 1, 4096, &f.height)) {
                fail(list, n, "expected: frameName width height");
                continue;
            }
            f.name = w[0];
            frames.push_back(f);
        }
        int aw = 0, ah = 0;
        AtlasPacker::pack(frames, 2048, &aw, &ah);
        SDL_Surface* s = BoxPainter::makeSurface(aw, ah);
        for (const PackedFrame& f : frames)
            painter_.drawBox(s, f.x, f.y, f.width, f.height, f.name);
        if (frames.empty()) painter_.drawBox(s, 0, 0, aw, ah, name);
        std::string base = (opt_.out / name).string();
        if (!savePicture(s, base + ".png")) ++errors_;
        SDL_FreeSurface(s);
        std::ofstream(base + ".plist", std::ios::binary)
            << AtlasPacker::plist(frames, fs::path(name).filename().string() + ".png", aw, ah);
        ++atlases_;
        frames_ += int(frames.size());
    }

    void assets(const fs::path& list) {
        size_t n = 0;
        for (const auto& w : readLines(list)) {
            ++n;
            const std::string& kind = w[0];
            int a = 0, b = 0;
            if (kind == "image" && w.size() == 4 && toInt(w[2], 1, 8192, &a) &&
                toInt(w[3], 1, 8192, &b)) {
                if (real(w[1])) continue;
                SDL_Surface* s = BoxPainter::makeSurface(a, b);
                painter_.drawBox(s, 0, 0, a, b, w[1]);
                if (!savePicture(s, (opt_.out / w[1]).string())) ++errors_;
                SDL_FreeSurface(s);
                ++pictures_;
            } else if (kind == "font" && w.size() == 4 && toInt(w[2], 6, 128, &a)) {
                if (real(w[1] + ".png") || real(w[1] + ".fnt")) continue;
                fs::create_directories((opt_.out / w[1]).parent_path());
                if (!GlyphSheet::writeBitmapFont(painter_, (opt_.out / w[1]).string(), a, w[3]))
                    ++errors_;
                ++fonts_;
            } else if (kind == "charmap" && w.size() == 6 && toInt(w[2], 1, 512, &a) &&
                       toInt(w[3], 1, 512, &b) && w[4].size() == 1 && w[5].size() == 1) {
                if (real(w[1])) continue;
                if (!GlyphSheet::writeCharMap(painter_, (opt_.out / w[1]).string(), a, b, w[4][0],
                                              w[5][0]))
                    ++errors_;
                ++pictures_;
            } else if (kind == "sound" && w.size() == 4) {
                double seconds = std::atof(w[2].c_str());
                std::vector<int> pitches;
                std::istringstream ps(w[3]);
                for (std::string p; std::getline(ps, p, ',');) {
                    int v = 0;
                    if (toInt(p, 0, 31, &v)) pitches.push_back(v);
                }
                if (seconds <= 0 || seconds > 60 || pitches.empty()) {
                    fail(list, n, "expected: sound path seconds pitch[,pitch...]");
                    continue;
                }
                if (real(w[1])) continue;
                if (!ToneWriter::write((opt_.out / w[1]).string(), seconds, pitches)) ++errors_;
                ++sounds_;
            } else {
                fail(list, n, "unknown or malformed line");
            }
        }
    }

    Options opt_;
    BoxPainter painter_;
    int atlases_ = 0, frames_ = 0, pictures_ = 0, fonts_ = 0, sounds_ = 0, errors_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i];
        if (k == "--lists")
            o.lists = argv[i + 1];
        else if (k == "--source")
            o.source = argv[i + 1];
        else if (k == "--out")
            o.out = argv[i + 1];
    }
    if (o.lists.empty() || o.source.empty() || o.out.empty()) {
        std::fprintf(stderr, "usage: mora_assetgen --lists DIR --source DIR --out DIR\n");
        return 2;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    int rc = Generator(o).run();
    IMG_Quit();
    return rc;
}
