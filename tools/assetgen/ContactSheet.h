#pragma once
// A picture of every frame of an atlas with its name underneath, on a checkerboard so that
// transparent parts show, for looking the art over.
#include <SDL.h>

#include <string>
#include <vector>

#include "AtlasPacker.h"
#include "BoxPainter.h"

namespace assetgen {

class ContactSheet {
public:
    static bool write(BoxPainter& painter, SDL_Surface* atlas,
                      const std::vector<PackedFrame>& frames, const std::string& title,
                      const std::string& path);
};

}  // namespace assetgen
