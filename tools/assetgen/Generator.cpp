/*
 * Turns the frame lists and assets.list into finished asset files, in two passes around one batch
 * render. The first pass expands an SVG template for each frame, picture or glyph that has art and
 * queues it as a job, keeping the job's index under the atlas or file name. The batch is then
 * rendered, and only if no error has been counted does the second pass collect the surfaces by
 * those indices and write atlases, pictures, fonts and sounds. Both passes must therefore read a
 * list line in the same way and order. Errors are counted rather than thrown, so one run can
 * report several.
 */
#include "Generator.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "AtlasPacker.h"
#include "ContactSheet.h"
#include "GlyphSheet.h"
#include "ToneWriter.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// Blending is switched off so that colour and alpha are copied as they are, instead of being mixed
// with what the target holds.
void copyInto(SDL_Surface* from, SDL_Surface* to, int x, int y) {
    SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_Rect d{x, y, from->w, from->h};
    SDL_BlitSurface(from, nullptr, to, &d);
}

// The smallest rectangle holding every pixel that is not fully transparent; empty when none.
SDL_Rect inkBox(SDL_Surface* s) {
    // Starting with left and top past the far edge and right and bottom at -1 lets the first inked
    // pixel set all four. Pixels are read as four bytes with alpha in the last one. Since rows are
    // visited downwards, bottom can simply take the latest inked y.
    int left = s->w, right = -1, top = s->h, bottom = -1;
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            if (row[x * 4 + 3]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
        }
    }
    if (right < 0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

// Columns of the picture that hold any ink, as [first, last]; first > last when none.
std::pair<int, int> inkColumns(SDL_Surface* s) {
    SDL_Rect ink = inkBox(s);
    if (ink.w == 0) return {s->w, -1};
    return {ink.x, ink.x + ink.w - 1};
}

// The atlas keeps only the drawn part of a frame: its fully transparent border costs decoded
// memory and shows nothing. The frame list records where the part sat, so sprites still lay
// out and draw at the full size. A frame with no ink at all stays whole. A frame stored at
// 1 / scale keeps a part on whole stored pixels (the list makes its size a multiple).
void trimToInk(PackedFrame& f, SDL_Surface* art, int scale) {
    // Cutting the ink to the listed size keeps art larger than its frame from widening it. An
    // empty ink box does not intersect anything, which is how a blank frame comes to stay whole.
    SDL_Rect ink = inkBox(art), whole{0, 0, f.width, f.height}, kept;
    if (!SDL_IntersectRect(&ink, &whole, &kept)) kept = whole;
    // The far edges are rounded up before kept.x and kept.y are rounded down, because they are
    // computed from the old position. With scale 2 and ink in columns 3 to 6, x1 becomes 8 and x
    // becomes 2, so six art pixels are kept and three are stored. An even frame size means
    // rounding up cannot leave the frame.
    const int x1 = (kept.x + kept.w + scale - 1) / scale * scale,
              y1 = (kept.y + kept.h + scale - 1) / scale * scale;
    kept.x -= kept.x % scale;
    kept.y -= kept.y % scale;
    kept.w = x1 - kept.x;
    kept.h = y1 - kept.y;
    // A full-size frame with nothing to trim leaves the source fields untouched. A half-size frame
    // goes on even when nothing is trimmed, since its scale and smaller stored size must still be
    // recorded.
    if (scale == 1 && kept.w == f.width && kept.h == f.height) return;
    f.sourceWidth = f.width;
    f.sourceHeight = f.height;
    f.trimX = kept.x;
    f.trimY = kept.y;
    f.width = kept.w / scale;
    f.height = kept.h / scale;
    f.scale = scale;
}

// The part of `art` at `from` shrunk by two, each stored pixel the mean of the two by two it
// stands for. Colours are weighted by their coverage, so a soft edge keeps its colour instead
// of darkening towards the transparent black beside it.
SDL_Surface* halved(SDL_Surface* art, const SDL_Rect& from) {
    // A new surface that the caller must free; art is only read and stays the caller's. The width
    // and height of the part have to be even, which trimToInk ensures with scale 2.
    SDL_Surface* out = BoxPainter::makeSurface(from.w / 2, from.h / 2);
    for (int y = 0; y < out->h; ++y) {
        auto* to = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < out->w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy) {
                const auto* row = static_cast<const Uint8*>(art->pixels) +
                                  (from.y + 2 * y + dy) * art->pitch + (from.x + 2 * x) * 4;
                for (int dx = 0; dx < 2; ++dx) {
                    const Uint8* p = row + dx * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
                    sum[3] += p[3];
                }
            }
            Uint8* q = to + x * 4;
            // With one opaque pixel of red 200 beside three clear ones, the sums are 51000 and
            // 255, so red stays 200 while alpha falls to (255 + 2) / 4 = 64. The added halves
            // round to nearest, and a block with no coverage becomes clear black instead of
            // dividing by zero.
            for (int c = 0; c < 3; ++c) q[c] = Uint8(sum[3] ? (sum[c] + sum[3] / 2) / sum[3] : 0);
            q[3] = Uint8((sum[3] + 2) / 4);
        }
    }
    return out;
}

// Line height and baseline of a bitmap font of the given pixel size.
std::pair<int, int> fontMetrics(int size) {
    // Size 20 gives a line of 25 with the baseline at 21. Both the planning of glyphs and
    // writeFont call this, so the cells drawn and the numbers in the .fnt agree.
    int line = size + size / 4;
    return {line, line - size / 5};
}

// The characters of a font's list, each as its UTF-8 bytes and its code point: a font may
// hold signs beyond ASCII ("¥"). A broken sequence reads as one byte of its own.
std::vector<std::pair<std::string, uint32_t>> fontChars(const std::string& list) {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (size_t i = 0; i < list.size();) {
        auto lead = static_cast<unsigned char>(list[i]);
        // The lead byte tells the length; a stray continuation byte (0x80 to 0xBF) falls through
        // to 1.
        size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (i + len > list.size()) len = 1;
        // The shift leaves just the payload bits of the lead byte. For "¥", bytes C2 A5, the mask
        // is 0x1F, giving 2, and the loop then makes 2 * 64 + 0x25 = 165.
        uint32_t cp = len == 1 ? lead : lead & (0x7F >> len);
        for (size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(list[i + k]) & 0x3F);
        out.emplace_back(list.substr(i, len), cp);
        i += len;
    }
    return out;
}

}  // namespace

Generator::Generator(GeneratorOptions o) : opt_(std::move(o)) {}

// Asking has a side effect: when the source tree holds the file, under res or directly, the copy
// in the output directory is deleted. The error code swallows a failed removal.
bool Generator::real(const std::string& name) {
    bool exists = fs::exists(opt_.source / "res" / name) || fs::exists(opt_.source / name);
    if (exists) {
        std::error_code ec;
        fs::remove(opt_.out / name, ec);
    }
    return exists;
}

// Only reports and counts, so the caller has to skip or return by itself. The count decides
// whether run writes anything and what it returns.
void Generator::fail(const std::string& why) {
    std::fprintf(stderr, "assetgen: %s\n", why.c_str());
    ++errors_;
}

// Keeps each template's text after the first read, as many frames may share one. The returned
// pointer stays good while more templates are added, because a std::map does not move its
// elements. Null means the file could not be opened.
const std::string* Generator::templateText(const fs::path& file) {
    if (auto it = templates_.find(file); it != templates_.end()) return &it->second;
    std::ifstream in(opt_.art / file, std::ios::binary);
    if (!in) return nullptr;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return &templates_.emplace(file, std::move(text)).first->second;
}

// Queues one drawing and returns its index, which is the same in jobs_, labels_ and, after
// rendering, results_. On any problem it has already called fail, so callers just leave the job
// out. Needs style_ to be loaded.
std::optional<size_t> Generator::plan(const ArtInstance& a, const std::string& frame, int w, int h,
                                      SvgTemplate::Values extra) {
    std::string label = a.templateFile.generic_string() + ": " + frame;
    const std::string* text = templateText(a.templateFile);
    if (!text) {
        fail(label + ": no such template (" + a.origin + ")");
        return std::nullopt;
    }
    if (std::string f = SvgTemplate::newerFeature(*text); !f.empty()) {
        fail(label + ": uses " + f + ", which is not SVG 1.1");
        return std::nullopt;
    }
    SvgTemplate::Values params = a.params;
    // Lengths in characters let a template fit its words: {{= labelLen}} for label.
    for (const auto& [k, v] : a.params) {
        int chars = 0;
        // Continuation bytes are not counted, so the length is in characters: "¥5" is three bytes
        // but gives 2.
        for (unsigned char c : v) chars += (c & 0xC0) != 0x80;
        params[k + "Len"] = std::to_string(chars);
    }
    // Later values replace earlier ones: the instance's own parameters come first, then the size
    // and name, and last the caller's extras such as ch.
    params["w"] = std::to_string(w);
    params["h"] = std::to_string(h);
    params["name"] = frame;
    for (auto& [k, v] : extra) params[k] = v;
    std::string why;
    std::optional<std::string> svg =
        SvgTemplate::expand(*text, params, style_->values(), style_->defs(), &why);
    if (!svg || !SvgTemplate::checkDocument(*svg, w, h, &why)) {
        fail(label + ": " + why);
        return std::nullopt;
    }
    // Reached only after the expanded text has passed the document check, so jobs_ holds no
    // drawing that failed it. Both vectors must grow together to keep the labels matched to the
    // jobs.
    jobs_.push_back({std::move(*svg), w, h});
    labels_.push_back(label);
    return jobs_.size() - 1;
}

// Hands the surface over to the caller, who must free it. Clearing the slot keeps the clean-up
// loop in run from freeing it again, and means a job can be taken only once.
SDL_Surface* Generator::take(size_t job) {
    SDL_Surface* s = results_[job].surface;
    results_[job].surface = nullptr;
    return s;
}

int Generator::run() {
    std::vector<std::string> errors;
    lists_ = FrameLists::load(opt_.lists, &errors);
    if (!opt_.art.empty()) catalog_ = ArtCatalog::load(opt_.art, &errors);
    for (const std::string& e : errors) fail(e);
    // With no art at all, neither the style file nor the renderer program is needed, and the run
    // consists of boxes, placeholder glyphs and tones.
    bool anyArt = !catalog_.atlases().empty() || !catalog_.files().empty();
    std::string program;
    if (anyArt) {
        std::string why;
        style_ = ArtStyle::load(opt_.art / "style.txt", &why);
        if (!style_) fail(why);
        program = ArtRenderer::findProgram();
        if (program.empty())
            fail("rsvg-convert is not on PATH (tools/install-deps.sh installs librsvg2-bin)");
        // This cannot wait for the error check further down, because planning dereferences style_.
        if (!style_ || program.empty()) return 1;
    }
    // Art for something no list names is a leftover: say so rather than drop it quietly.
    for (const auto& [atlas, frames] : catalog_.atlases()) {
        auto listed = lists_.atlases.find(atlas);
        for (const auto& [name, a] : frames) {
            // Only frames are searched, not aliases, so art has to be given under the frame's own
            // name.
            bool found = listed != lists_.atlases.end() &&
                         std::any_of(listed->second.begin(), listed->second.end(),
                                     [&n = name](const ListedFrame& f) { return f.name == n; });
            if (!found) fail(a.origin + ": " + name + " is not in res/atlas/" + atlas + ".frames");
        }
    }
    for (const auto& [path, a] : catalog_.files()) {
        bool found = std::any_of(
            lists_.files.begin(), lists_.files.end(),
            [&p = path](const ListedFile& f) { return f.words.size() > 1 && f.words[1] == p; });
        if (!found) fail(a.origin + ": " + path + " is not in assets.list");
    }

    planAtlases();
    for (const ListedFile& f : lists_.files) {
        if (f.words.size() < 2) continue;
        const ArtInstance* a = catalog_.file(f.words[1]);
        if (!a) continue;
        const std::string& kind = f.words[0];
        int x = 0, y = 0;
        auto& jobs = fileJobs_[f.words[1]];
        // The field checks here mirror those in writeFiles. A line that fits none of the forms is
        // passed over without a message, as writeFiles reports it.
        if (kind == "image" && f.words.size() == 4 && FrameLists::toInt(f.words[2], 1, 8192, &x) &&
            FrameLists::toInt(f.words[3], 1, 8192, &y)) {
            if (auto j = plan(*a, f.words[1], x, y)) jobs.push_back(*j);
        } else if (kind == "charmap" && f.words.size() == 6 &&
                   FrameLists::toInt(f.words[2], 1, 512, &x) &&
                   FrameLists::toInt(f.words[3], 1, 512, &y) && f.words[4].size() == 1 &&
                   f.words[5].size() == 1) {
            // The counter is an int so that a range ending at byte 255 still terminates. The job
            // order is the character order, which writeCharMap turns into columns: '0' to '9'
            // gives ten jobs.
            for (int c = static_cast<unsigned char>(f.words[4][0]);
                 c <= static_cast<unsigned char>(f.words[5][0]); ++c)
                if (auto j = plan(*a, f.words[1] + " '" + char(c) + "'", x, y,
                                  {{"ch", std::string(1, char(c))}}))
                    jobs.push_back(*j);
        } else if (kind == "font" && f.words.size() == 4 &&
                   FrameLists::toInt(f.words[2], 6, 128, &x)) {
            // Glyphs are drawn in a wide cell and trimmed to their ink afterwards.
            auto [line, base] = fontMetrics(x);
            // The job order follows fontChars, and writeFont walks the same list again to pair
            // each job with its code point. At size 20 a cell is 40 by 25.
            for (const auto& [c, code] : fontChars(f.words[3]))
                if (auto j = plan(
                        *a, f.words[1] + " '" + c + "'", 2 * x, line,
                        {{"ch", c}, {"size", std::to_string(x)}, {"base", std::to_string(base)}}))
                    jobs.push_back(*j);
        }
    }

    if (!jobs_.empty()) {
        ArtRenderer renderer(program, opt_.work, opt_.threads);
        results_ = renderer.render(jobs_);
        for (size_t i = 0; i < results_.size(); ++i)
            if (!results_[i].error.empty()) fail(labels_[i] + ": " + results_[i].error);
    }
    // One failed template or drawing holds back the whole output. It also lets the writers rely on
    // every planned job having been queued, so an index into fileJobs_ matches its place in the
    // list.
    if (errors_ == 0) {
        writeAtlases();
        writeFiles();
    }
    // Frees what nobody took: all the drawings if an error stopped the writing, or those of files
    // that writeFiles skipped because the source tree has them.
    for (RenderResult& r : results_)
        if (r.surface) SDL_FreeSurface(r.surface);
    std::printf(
        "assetgen: %d atlases with %d frames (%d drawn from art) and %d aliases, %d pictures, "
        "%d fonts, %d sounds in %s\n",
        atlases_, frames_, drawn_, aliases_, pictures_, fonts_, sounds_, opt_.out.c_str());
    return errors_ ? 1 : 0;
}

void Generator::planAtlases() {
    for (const auto& [name, frames] : lists_.atlases) {
        // Checked again in writeAtlases; here it spares rendering frames that would not be used.
        if (real(name + ".png") || real(name + ".plist")) continue;
        for (const ListedFrame& f : frames) {
            const ArtInstance* a = catalog_.frame(name, f.name);
            // No art is not an error: the frame gets no job, and writeAtlases draws a labelled box
            // for it.
            if (!a) continue;
            if (auto j = plan(*a, f.name, f.width, f.height)) atlasJobs_[name][f.name] = *j;
        }
    }
}

void Generator::writeAtlases() {
    for (const auto& [name, listed] : lists_.atlases) {
        if (real(name + ".png") || real(name + ".plist")) continue;
        std::vector<PackedFrame> frames;
        for (const ListedFrame& f : listed) frames.push_back({f.name, f.width, f.height});
        const auto& jobs = atlasJobs_[name];
        // Runs parallel to frames, with null for a frame without art. The pairing by index is used
        // again after packing, so the packer must leave the order of frames alone.
        std::vector<SDL_Surface*> arts(frames.size(), nullptr);
        for (size_t i = 0; i < frames.size(); ++i) {
            auto j = jobs.find(frames[i].name);
            if (j == jobs.end()) continue;
            arts[i] = take(j->second);
            // Only art is stored at half: a labelled box's words would not read.
            trimToInk(frames[i], arts[i], listed[i].half ? 2 : 1);
        }
        int aw = 0, ah = 0;
        AtlasPacker::pack(frames, 2048, &aw, &ah);
        if (aw > 2048 || ah > 2048)
            fail(name + ": the atlas comes to " + std::to_string(aw) + " x " + std::to_string(ah) +
                 ", more than 2048 x 2048");
        SDL_Surface* s = BoxPainter::makeSurface(aw, ah);
        for (size_t i = 0; i < frames.size(); ++i) {
            const PackedFrame& f = frames[i];
            if (!arts[i]) {
                painter_.drawBox(s, f.x, f.y, f.width, f.height, f.name);
                continue;
            }
            // The source rectangle is in art pixels and the target in stored pixels; they differ
            // in size only for a half-size frame.
            SDL_Rect from{f.trimX, f.trimY, f.partWidth(), f.partHeight()},
                to{f.x, f.y, f.width, f.height};
            if (f.scale == 2) {
                SDL_Surface* small = halved(arts[i], from);
                SDL_FreeSurface(arts[i]);
                arts[i] = small;
                // The shrunk surface holds nothing but the kept part, so the trim offset no longer
                // applies.
                from = SDL_Rect{0, 0, f.width, f.height};
            }
            SDL_SetSurfaceBlendMode(arts[i], SDL_BLENDMODE_NONE);
            SDL_BlitSurface(arts[i], &from, s, &to);
            SDL_FreeSurface(arts[i]);
            ++drawn_;
        }
        if (frames.empty()) painter_.drawBox(s, 0, 0, aw, ah, name);
        // An alias is listed with its frame's packed rectangle: a second name, no pixels.
        std::vector<PackedFrame> entries = frames;
        if (auto a = lists_.aliases.find(name); a != lists_.aliases.end()) {
            for (const FrameAlias& alias : a->second) {
                auto f = std::find_if(frames.begin(), frames.end(), [&alias](const PackedFrame& p) {
                    return p.name == alias.frame;
                });
                // The iterator is used without a test because FrameLists::load keeps only aliases
                // whose frame is in the same list. It points into frames, so growing entries does
                // not disturb it.
                entries.push_back(*f);
                entries.back().name = alias.name;
                ++aliases_;
            }
        }
        std::string base = (opt_.out / name).string();
        if (!savePicture(s, base + ".png")) ++errors_;
        std::ofstream(base + ".plist", std::ios::binary)
            << AtlasPacker::plist(entries, fs::path(name).filename().string() + ".png", aw, ah);
        if (!opt_.sheets.empty() && !frames.empty()) {
            std::string sheet = (opt_.sheets / (name + ".png")).string();
            if (!ContactSheet::write(painter_, s, frames, name, sheet)) ++errors_;
        }
        SDL_FreeSurface(s);
        ++atlases_;
        frames_ += int(frames.size());
    }
}

void Generator::writeFiles() {
    for (const ListedFile& f : lists_.files) {
        const auto& w = f.words;
        // Never out of range, as readLines drops lines without words.
        const std::string& kind = w[0];
        const ArtInstance* art = w.size() > 1 ? catalog_.file(w[1]) : nullptr;
        int a = 0, b = 0;
        if (kind == "image" && w.size() == 4 && FrameLists::toInt(w[2], 1, 8192, &a) &&
            FrameLists::toInt(w[3], 1, 8192, &b)) {
            if (real(w[1])) continue;
            SDL_Surface* s = nullptr;
            if (art) {
                // One job is sure to be there: planning used the same checks, and a failed plan
                // would have stopped the run before this.
                s = take(fileJobs_[w[1]].at(0));
            } else {
                s = BoxPainter::makeSurface(a, b);
                painter_.drawBox(s, 0, 0, a, b, w[1]);
            }
            if (!savePicture(s, (opt_.out / w[1]).string())) ++errors_;
            SDL_FreeSurface(s);
            ++pictures_;
        } else if (kind == "font" && w.size() == 4 && FrameLists::toInt(w[2], 6, 128, &a)) {
            if (real(w[1] + ".png") || real(w[1] + ".fnt")) continue;
            fs::create_directories((opt_.out / w[1]).parent_path());
            if (art)
                writeFont(f, a, w[3]);
            else if (!GlyphSheet::writeBitmapFont(painter_, (opt_.out / w[1]).string(), a, w[3]))
                ++errors_;
            ++fonts_;
        } else if (kind == "charmap" && w.size() == 6 && FrameLists::toInt(w[2], 1, 512, &a) &&
                   FrameLists::toInt(w[3], 1, 512, &b) && w[4].size() == 1 && w[5].size() == 1) {
            if (real(w[1])) continue;
            if (art)
                writeCharMap(f, a, b);
            else if (!GlyphSheet::writeCharMap(painter_, (opt_.out / w[1]).string(), a, b, w[4][0],
                                               w[5][0]))
                ++errors_;
            ++pictures_;
        } else if (kind == "sound" && w.size() == 4) {
            // Text that is not a number gives 0 and is refused by the range check below.
            double seconds = std::atof(w[2].c_str());
            std::vector<int> pitches;
            std::istringstream ps(w[3]);
            for (std::string p; std::getline(ps, p, ',');) {
                int v = 0;
                // Entries outside 0 to 31 are left out, so "3,40,7" plays 3 and 7; the line is
                // refused only when none remain.
                if (FrameLists::toInt(p, 0, 31, &v)) pitches.push_back(v);
            }
            if (seconds <= 0 || seconds > 60 || pitches.empty()) {
                fail(lists_.assetsList.string() + ":" + std::to_string(f.line) +
                     ": expected: sound path seconds pitch[,pitch...]");
                continue;
            }
            // Asked after the fields are checked, so a malformed line is reported even if the
            // source tree has the sound.
            if (real(w[1])) continue;
            if (!ToneWriter::write((opt_.out / w[1]).string(), seconds, pitches)) ++errors_;
            ++sounds_;
        } else {
            fail(lists_.assetsList.string() + ":" + std::to_string(f.line) +
                 ": unknown or malformed line");
        }
    }
}

void Generator::writeCharMap(const ListedFile& f, int w, int h) {
    const auto& jobs = fileJobs_[f.words[1]];
    int count = int(jobs.size());
    // At least one cell wide, so an empty character range still gives a surface with a width.
    SDL_Surface* sheet = BoxPainter::makeSurface(w * std::max(count, 1), h);
    for (int i = 0; i < count; ++i) {
        SDL_Surface* cell = take(jobs[i]);
        copyInto(cell, sheet, i * w, 0);
        SDL_FreeSurface(cell);
    }
    if (!savePicture(sheet, (opt_.out / f.words[1]).string())) ++errors_;
    SDL_FreeSurface(sheet);
}

void Generator::writeFont(const ListedFile& f, int size, const std::string& chars) {
    const auto& jobs = fileJobs_[f.words[1]];
    auto [line, base] = fontMetrics(size);
    // A cell is owned by its entry from take until it has been copied to the sheet and freed.
    struct Glyph {
        uint32_t c;
        SDL_Surface* cell;  // null for the blank
        int from, width;
    };
    // The list cannot spell a blank, and the level label puts one between "Lv" and the
    // digits, so it is always added: advance only, no ink.
    std::vector<Glyph> glyphs;
    const auto listed = fontChars(chars);
    // Both sequences come from the same character list in the same order, so index i is one glyph
    // in each.
    for (size_t i = 0; i < listed.size() && i < jobs.size(); ++i) {
        SDL_Surface* cell = take(jobs[i]);
        auto [a, b] = inkColumns(cell);
        glyphs.push_back({listed[i].second, cell, a, b - a + 1});
    }
    // At size 20 the blank is 6 wide and advances 7. It still takes a place on the sheet, which
    // stays clear.
    if (chars.find(' ') == std::string::npos) glyphs.push_back({' ', nullptr, 0, size / 3});
    int x = 1;
    std::vector<int> at;
    for (const Glyph& g : glyphs) {
        at.push_back(x);
        // Two clear columns separate neighbours, so smoothing at a glyph's edge does not pick up
        // the next one. Widths 10 and 8 land at x 1 and 13, and x ends as the sheet width, written
        // below as scaleW.
        x += g.width + 2;
    }
    SDL_Surface* sheet = BoxPainter::makeSurface(x, line);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!glyphs[i].cell) continue;
        SDL_Rect src{glyphs[i].from, 0, glyphs[i].width, line};
        SDL_Rect dst{at[i], 0, glyphs[i].width, line};
        SDL_SetSurfaceBlendMode(glyphs[i].cell, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(glyphs[i].cell, &src, sheet, &dst);
        SDL_FreeSurface(glyphs[i].cell);
    }
    std::string file = (opt_.out / f.words[1]).string();
    if (!savePicture(sheet, file + ".png")) ++errors_;
    SDL_FreeSurface(sheet);
    std::ofstream out(file + ".fnt", std::ios::binary);
    out << "info face=\"" << fs::path(f.words[1]).filename().string() << "\" size=" << size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
           "spacing=2,0\n";
    out << "common lineHeight=" << line << " base=" << base << " scaleW=" << x << " scaleH=" << line
        << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << fs::path(f.words[1]).filename().string() << ".png\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // Only the sides were trimmed. Every glyph keeps the full line height, so its vertical
        // place is already in the picture and yoffset can be 0. The advance adds one pixel between
        // letters.
        out << "char id=" << glyphs[i].c << " x=" << at[i] << " y=0 width=" << glyphs[i].width
            << " height=" << line << " xoffset=0 yoffset=0 xadvance=" << glyphs[i].width + 1
            << " page=0 chnl=15\n";
    }
    if (!out) ++errors_;
}

}  // namespace assetgen
