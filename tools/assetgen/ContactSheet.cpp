/*
 * Draws the sheet in two passes: the first gives each frame a cell and finds the sheet's size, the
 * second paints a checkerboard, the frame and its caption into each cell. The two lists share
 * their indices. Frames are cut out of the atlas by their x and y, so packing has to come first.
 */
#include "ContactSheet.h"

#include <algorithm>

namespace assetgen {

namespace {
constexpr int kMaxWidth = 2048, kGap = 8, kCaption = 18, kTitle = 30, kMinCell = 110;

void checkerboard(SDL_Surface* s, int x, int y, int w, int h) {
    for (int cy = 0; cy < h; cy += 8) {
        for (int cx = 0; cx < w; cx += 8) {
            bool dark = ((cx / 8) + (cy / 8)) % 2;
            // Tiles at the right and bottom are cut to the area: a width of 20 gives tiles of 8, 8
            // and 4.
            SDL_Rect r{x + cx, y + cy, std::min(8, w - cx), std::min(8, h - cy)};
            Uint8 v = dark ? 150 : 200;
            SDL_FillRect(s, &r, SDL_MapRGBA(s->format, v, v, v, 255));
        }
    }
}
}  // namespace

bool ContactSheet::write(BoxPainter& painter, SDL_Surface* atlas,
                         const std::vector<PackedFrame>& frames, const std::string& title,
                         const std::string& path) {
    // Lay the cells out in list order, row by row.
    struct Cell {
        int x, y, w, h;
    };
    std::vector<Cell> cells;
    int x = kGap, y = kTitle, rowHeight = 0, width = 0;
    for (const PackedFrame& f : frames) {
        // A narrow frame still gets 110 pixels, to leave room for its name.
        int w = std::max(f.fullWidth(), kMinCell), h = f.fullHeight() + kCaption;
        // x > kGap means the row already has a cell, so an overwide frame gets a row to itself and
        // the sheet grows beyond kMaxWidth.
        if (x + w + kGap > kMaxWidth && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        cells.push_back({x, y, w, h});
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
        width = std::max(width, x);
    }
    int height = y + rowHeight + kGap;
    SDL_Surface* sheet = BoxPainter::makeSurface(std::max(width, 400), height);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 40, 40, 44, 255));
    painter.drawText(sheet, kGap, 4, sheet->w - 2 * kGap, kTitle - 8, title,
                     SDL_Color{255, 255, 255, 255}, 20);
    // Lets the checkerboard show through; the mode stays set on the caller's surface.
    SDL_SetSurfaceBlendMode(atlas, SDL_BLENDMODE_BLEND);
    for (size_t i = 0; i < frames.size(); ++i) {
        const PackedFrame& f = frames[i];
        const Cell& c = cells[i];
        // Trimmed and halved frames are shown at their full size, as sprites draw them.
        int fx = c.x + (c.w - f.fullWidth()) / 2;
        checkerboard(sheet, fx, c.y, f.fullWidth(), f.fullHeight());
        SDL_Rect src{f.x, f.y, f.width, f.height},
            dst{fx + f.trimX, c.y + f.trimY, f.partWidth(), f.partHeight()};
        // SDL_BlitSurface ignores the size in dst, so enlarging needs the scaled call.
        if (f.scale == 1)
            SDL_BlitSurface(atlas, &src, sheet, &dst);
        else
            SDL_BlitScaled(atlas, &src, sheet, &dst);
        painter.drawText(sheet, c.x, c.y + f.fullHeight() + 2, c.w, kCaption - 2, f.name,
                         SDL_Color{230, 230, 230, 255}, 13);
    }
    bool ok = savePicture(sheet, path);
    SDL_FreeSurface(sheet);
    return ok;
}

}  // namespace assetgen
