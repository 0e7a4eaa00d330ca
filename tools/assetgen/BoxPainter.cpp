/*
 * Draws labelled boxes and text on SDL surfaces and saves them. The constructor asks fontconfig
 * once for a sans-serif font for Chinese; without one, boxes are still drawn, but drawText() draws
 * nothing and returns false. font() opens sizes of that file on demand and keeps them until the
 * destructor. Colours come from a hash of the name, so they do not change between runs.
 */
#include "BoxPainter.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace assetgen {

namespace {

// Works on unsigned bytes and wraps at 32 bits, so a name has the same hash on each platform,
// which std::hash does not promise.
uint32_t nameHash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// A muted colour of its own for each name, so neighbouring frames are told apart.
SDL_Color boxColour(const std::string& name) {
    uint32_t h = nameHash(name);
    // Gives 70 to 179, dark enough for the white label: v = 300 gives 70 + 80 = 150.
    auto channel = [](uint32_t v) { return uint8_t(70 + v % 110); };
    return SDL_Color{channel(h), channel(h >> 8), channel(h >> 16), 255};
}

}  // namespace

BoxPainter::BoxPainter() {
    if (TTF_Init() != 0) return;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
    // Both substitutions have to come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, pat, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            // The string belongs to match, so it is copied before FcPatternDestroy. The index
            // picks the face in a collection file and stays 0 if the pattern has none.
            fontFile_ = reinterpret_cast<char*>(file);
            FcPatternGetInteger(match, FC_INDEX, 0, &fontIndex_);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    FcConfigDestroy(config);
    if (fontFile_.empty()) std::fprintf(stderr, "assetgen: no font found, boxes stay unlabelled\n");
}

BoxPainter::~BoxPainter() {
    // Fonts have to be closed while SDL_ttf is still running.
    for (TTF_Font* f : fonts_)
        if (f) TTF_CloseFont(f);
    TTF_Quit();
}

TTF_Font* BoxPainter::font(int size) {
    if (fontFile_.empty() || size < 1 || size > 128) return nullptr;
    // A failed open leaves null in the slot, so the next call tries again. The painter keeps
    // ownership of the font.
    if (!fonts_[size]) fonts_[size] = TTF_OpenFontIndex(fontFile_.c_str(), size, fontIndex_);
    return fonts_[size];
}

SDL_Surface* BoxPainter::makeSurface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (s) SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    return s;
}

bool BoxPainter::drawText(SDL_Surface* target, int x, int y, int w, int h, const std::string& text,
                          SDL_Color color, int maxSize) {
    for (int size = std::min(maxSize, 128); size >= 7; --size) {
        TTF_Font* f = font(size);
        if (!f) return false;
        int tw = 0, th = 0;
        if (TTF_SizeUTF8(f, text.c_str(), &tw, &th) != 0) return false;
        if (tw > w || th > h) continue;
        SDL_Surface* t = TTF_RenderUTF8_Blended(f, text.c_str(), color);
        if (!t) return false;
        SDL_Rect dst{x + (w - tw) / 2, y + (h - th) / 2, tw, th};
        SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(t, nullptr, target, &dst);
        SDL_FreeSurface(t);
        return true;
    }
    return false;
}

void BoxPainter::drawBox(SDL_Surface* target, int x, int y, int w, int h,
                         const std::string& label) {
    if (w <= 0 || h <= 0) return;
    // The whole label picks the colour, so "a/ok.png" and "b/ok.png" both read "ok" but are hashed
    // apart.
    SDL_Color c = boxColour(label);
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(target, &r, SDL_MapRGBA(target->format, c.r, c.g, c.b, 255));
    Uint32 edge = SDL_MapRGBA(target->format, c.r / 2, c.g / 2, c.b / 2, 255);
    SDL_Rect sides[4] = {{x, y, w, 1}, {x, y + h - 1, w, 1}, {x, y, 1, h}, {x + w - 1, y, 1, h}};
    for (const SDL_Rect& s : sides) SDL_FillRect(target, &s, edge);
    // The name without its extension reads better in small boxes.
    std::string text = label;
    if (size_t dot = text.rfind('.'); dot != std::string::npos && dot > 0) text.erase(dot);
    if (size_t slash = text.rfind('/'); slash != std::string::npos) text.erase(0, slash + 1);
    drawText(target, x + 2, y + 2, w - 4, h - 4, text, SDL_Color{255, 255, 255, 255},
             std::max(7, std::min(h / 3, 28)));
}

bool savePicture(SDL_Surface* surface, const std::string& path) {
    std::error_code ec;
    // An error here is not reported on its own; the save below then fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Only a lower-case ".jpg" gives JPEG; other endings are written as PNG.
    std::string ext = path.size() > 4 ? path.substr(path.size() - 4) : "";
    int rc = (ext == ".jpg") ? IMG_SaveJPG(surface, path.c_str(), 90)
                             : IMG_SavePNG(surface, path.c_str());
    if (rc != 0)
        std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    return rc == 0;
}

}  // namespace assetgen
