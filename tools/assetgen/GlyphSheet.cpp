/*
 * Draws the placeholder glyphs used for fonts and character maps that have no art, taking fonts
 * and text drawing from the painter passed in. A font becomes a one-row sheet plus a .fnt file
 * describing it, with positions measured first so the sheet can be made at its final width. A
 * character map is a plain row of equal cells and needs no description. Both return false when
 * writing fails.
 */
#include "GlyphSheet.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace assetgen {

namespace {
const SDL_Color kGold{255, 214, 80, 255};
const SDL_Color kShadow{90, 50, 0, 255};

// The caller frees the surface, and has to expect null when the text cannot be rendered. Blending
// is on so the gold copy lets the shadow under it show around its soft edges.
SDL_Surface* glyph(TTF_Font* f, char c, SDL_Color colour) {
    char s[2] = {c, 0};
    SDL_Surface* g = TTF_RenderUTF8_Blended(f, s, colour);
    if (g) SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_BLEND);
    return g;
}
}  // namespace

bool GlyphSheet::writeBitmapFont(BoxPainter& painter, const std::string& base, int size,
                                 const std::string& chars) {
    TTF_Font* f = painter.font(size);
    if (!f) {
        std::fprintf(stderr, "assetgen: no font for %s\n", base.c_str());
        return false;
    }
    // The extra row makes room for the shadow, which is drawn one pixel lower.
    int lineHeight = TTF_FontHeight(f) + 1;
    struct Placed {
        char c;
        int x, w;
    };
    std::vector<Placed> placed;
    int x = 1;
    for (char c : chars) {
        int w = 0, h = 0;
        char s[2] = {c, 0};
        TTF_SizeUTF8(f, s, &w, &h);
        // A glyph measured 10 wide is recorded as 11 to include the shadow's column, and the next
        // starts 13 further on, leaving two clear columns between them.
        placed.push_back({c, x, w + 1});
        x += w + 3;
    }
    SDL_Surface* sheet = BoxPainter::makeSurface(x, lineHeight);
    for (const Placed& p : placed) {
        // A dark copy one pixel down-right gives the gold digits an edge on any background.
        if (SDL_Surface* sh = glyph(f, p.c, kShadow)) {
            SDL_Rect d{p.x + 1, 1, sh->w, sh->h};
            SDL_BlitSurface(sh, nullptr, sheet, &d);
            SDL_FreeSurface(sh);
        }
        if (SDL_Surface* g = glyph(f, p.c, kGold)) {
            SDL_Rect d{p.x, 0, g->w, g->h};
            SDL_BlitSurface(g, nullptr, sheet, &d);
            SDL_FreeSurface(g);
        }
    }
    bool ok = savePicture(sheet, base + ".png");
    SDL_FreeSurface(sheet);
    if (!ok) return false;
    // Only the last path component is kept, as the page lies beside the .fnt: "ui/num" gives
    // "num.png". Without a slash, npos + 1 wraps to 0 and the whole name is used.
    std::string page = base.substr(base.find_last_of('/') + 1) + ".png";
    std::ofstream out(base + ".fnt", std::ios::binary);
    out << "info face=\"placeholder\" size=" << size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
           "spacing=2,0\n";
    out << "common lineHeight=" << lineHeight << " base=" << TTF_FontAscent(f) << " scaleW=" << x
        << " scaleH=" << lineHeight << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << page << "\"\n";
    out << "chars count=" << placed.size() << "\n";
    for (const Placed& p : placed) {
        // The cast keeps bytes above 127 from becoming negative ids.
        out << "char id=" << int(static_cast<unsigned char>(p.c)) << " x=" << p.x
            << " y=0 width=" << p.w << " height=" << lineHeight
            << " xoffset=0 yoffset=0 xadvance=" << p.w << " page=0 chnl=15\n";
    }
    return bool(out);
}

bool GlyphSheet::writeCharMap(BoxPainter& painter, const std::string& path, int cellWidth,
                              int cellHeight, char first, char last) {
    // Both ends are included: '0' to '9' is 57 - 48 + 1 = 10 cells. A last character before the
    // first gives 0, and the sheet is then a single empty cell.
    int count = std::max(
        0, int(static_cast<unsigned char>(last)) - int(static_cast<unsigned char>(first)) + 1);
    SDL_Surface* sheet = BoxPainter::makeSurface(cellWidth * std::max(count, 1), cellHeight);
    for (int i = 0; i < count; ++i) {
        std::string s(1, char(static_cast<unsigned char>(first) + i));
        painter.drawText(sheet, i * cellWidth, 0, cellWidth, cellHeight, s, kGold, cellHeight);
    }
    bool ok = savePicture(sheet, path);
    SDL_FreeSurface(sheet);
    return ok;
}

}  // namespace assetgen
