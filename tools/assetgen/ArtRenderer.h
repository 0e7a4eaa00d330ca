#pragma once
// Turns expanded SVG documents into pictures with rsvg-convert, several at once. Each
// result is checked: exactly the size asked for, and not empty.
#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

struct RenderJob {
    std::string svg;
    int width = 0, height = 0;
};

struct RenderResult {
    SDL_Surface* surface = nullptr;  // RGBA32, owned by the caller; null on failure
    std::string error;
};

class ArtRenderer {
public:
    // rsvg-convert on PATH; empty when there is none.
    static std::string findProgram();

    ArtRenderer(std::string program, std::filesystem::path workDir, int threads);
    std::vector<RenderResult> render(const std::vector<RenderJob>& jobs);

private:
    std::string runOne(size_t index, const RenderJob& job);

    std::string program_;
    std::filesystem::path work_;
    int threads_;
};

}  // namespace assetgen
