/*
 * Decodes pictures into tightly packed RGBA images and writes such images as PNG. load() reads the
 * whole file and hands the bytes to decode(), which goes through an SDL surface in between.
 * Failures come back as an empty result or false, with the reason in `error` when the caller
 * passed one.
 */
#include "engine/platform/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

void initOnce() {
    // Threads that arrive during the first call wait until it is done, so none decodes before
    // SDL_image is set up.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

}  // namespace

std::optional<Image> ImageCodec::decode(const void* data, size_t size, std::string* error) {
    initOnce();
    if (!data || size == 0) {
        if (error) *error = "empty file";
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    // The 1 makes SDL_image close the stream, on failure too. The stream reads `data` in place, so
    // the buffer has to last only for this call.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    // RGBA32 means the byte order R, G, B, A on any machine, so rows can be copied as bytes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&img.pixels[size_t(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                    size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

std::optional<Image> ImageCodec::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open file";
        return std::nullopt;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file with no bytes is turned down by decode() as "empty file".
    return decode(bytes.data(), bytes.size(), error);
}

bool ImageCodec::savePng(const Image& image, const std::string& path, std::string* error) {
    initOnce();
    if (image.empty()) {
        if (error) *error = "empty image";
        return false;
    }
    // The surface borrows the image's pixels: freeing it leaves them alone, and the image must
    // outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()),
                                                        image.width, image.height, 32,
                                                        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        if (error) *error = IMG_GetError();
        log("image: cannot write '%s': %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

void ImageCodec::releaseThreadState() {
    // Acts on the calling thread alone, so it cannot be called on a worker's behalf.
    SDL_TLSCleanup();
}

}  // namespace engine
