#pragma once
// PNG and JPG decoding and PNG writing (SDL_image). Safe to call from worker threads.
#include <optional>
#include <string>

#include "engine/render/Image.h"

namespace engine {

class ImageCodec {
public:
    // Decodes an encoded picture; on failure returns nothing and fills `error`.
    static std::optional<Image> decode(const void* data, size_t size, std::string* error);
    static std::optional<Image> load(const std::string& path, std::string* error);
    static bool savePng(const Image& image, const std::string& path, std::string* error = nullptr);
    // A worker thread that decoded calls this before it ends: SDL keeps per-thread error
    // state that only goes when asked.
    static void releaseThreadState();
};

}  // namespace engine
