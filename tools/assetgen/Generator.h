#pragma once
// Writes the art the client loads: atlases (PNG + frame list) from the frame lists in
// res/atlas, plus the pictures, bitmap fonts, character maps and sounds that assets.list
// names. A frame or file with an art source is drawn from its SVG template; one without
// keeps its labelled box. A file that the source tree already has is never generated (and a
// stale copy is removed), so real art always wins.
#include <SDL.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ArtCatalog.h"
#include "ArtRenderer.h"
#include "ArtStyle.h"
#include "BoxPainter.h"
#include "FrameLists.h"

namespace assetgen {

struct GeneratorOptions {
    std::filesystem::path lists, source, out, art, work, sheets;
    int threads = 8;
};

class Generator {
public:
    explicit Generator(GeneratorOptions o);
    int run();

private:
    bool real(const std::string& name);
    void fail(const std::string& why);
    std::optional<size_t> plan(const ArtInstance& a, const std::string& frame, int w, int h,
                               SvgTemplate::Values extra = {});
    const std::string* templateText(const std::filesystem::path& file);
    SDL_Surface* take(size_t job);

    void planAtlases();
    void writeAtlases();
    void writeFiles();
    void writeFont(const ListedFile& f, int size, const std::string& chars);
    void writeCharMap(const ListedFile& f, int w, int h);

    GeneratorOptions opt_;
    BoxPainter painter_;
    FrameLists lists_;
    std::optional<ArtStyle> style_;
    ArtCatalog catalog_;
    std::map<std::filesystem::path, std::string> templates_;
    std::vector<RenderJob> jobs_;
    std::vector<std::string> labels_;
    std::vector<RenderResult> results_;
    // Per atlas, per frame: the job that draws it.
    std::map<std::string, std::map<std::string, size_t>> atlasJobs_;
    std::map<std::string, std::vector<size_t>> fileJobs_;
    int atlases_ = 0, frames_ = 0, drawn_ = 0, aliases_ = 0, pictures_ = 0, fonts_ = 0, sounds_ = 0,
        errors_ = 0;
};

}  // namespace assetgen
