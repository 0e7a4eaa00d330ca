#pragma once
// Draws the placeholder pictures: boxes in a colour picked from their name, with the name
// written inside, and glyph strips for the bitmap fonts. Output is the same on every run.
#include <SDL.h>

#include <string>

struct _TTF_Font;

namespace assetgen {

class BoxPainter {
public:
    BoxPainter();
    ~BoxPainter();
    BoxPainter(const BoxPainter&) = delete;
    BoxPainter& operator=(const BoxPainter&) = delete;

    bool hasFont() const { return fontFile_.size() > 0; }
    // A new transparent RGBA surface.
    static SDL_Surface* makeSurface(int width, int height);
    // A labelled box filling (x, y, w, h) of the surface.
    void drawBox(SDL_Surface* target, int x, int y, int w, int h, const std::string& label);
    // Text centred in the rectangle, at the largest size up to maxSize that fits; false when
    // not even the smallest fits (nothing drawn then).
    bool drawText(SDL_Surface* target, int x, int y, int w, int h, const std::string& text,
                  SDL_Color color, int maxSize);
    _TTF_Font* font(int size);

private:
    std::string fontFile_;
    int fontIndex_ = 0;
    _TTF_Font* fonts_[129] = {};
};

// Writes PNG or JPG by the path's extension, creating the directories; false on failure.
bool savePicture(SDL_Surface* surface, const std::string& path);

}  // namespace assetgen
