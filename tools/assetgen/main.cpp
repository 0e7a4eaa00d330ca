// Writes the art the client loads (see Generator.h).
//
//   mora_assetgen --lists <res/atlas> --source <source root> --out <generated dir>
//                 [--art <art sources>] [--work <scratch dir>] [--sheets <contact sheets dir>]
//                 [--threads N]
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "FrameLists.h"
#include "Generator.h"

int main(int argc, char** argv) {
    assetgen::GeneratorOptions o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i];
        if (k == "--lists")
            o.lists = argv[i + 1];
        else if (k == "--source")
            o.source = argv[i + 1];
        else if (k == "--out")
            o.out = argv[i + 1];
        else if (k == "--art")
            o.art = argv[i + 1];
        else if (k == "--work")
            o.work = argv[i + 1];
        else if (k == "--sheets")
            o.sheets = argv[i + 1];
        else if (k == "--threads")
            assetgen::FrameLists::toInt(argv[i + 1], 1, 64, &o.threads);
    }
    if (o.lists.empty() || o.source.empty() || o.out.empty()) {
        std::fprintf(stderr,
                     "usage: mora_assetgen --lists DIR --source DIR --out DIR [--art DIR]"
                     " [--work DIR] [--sheets DIR] [--threads N]\n");
        return 2;
    }
    if (o.work.empty()) o.work = o.out / ".assetgen-work";
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    int rc = assetgen::Generator(o).run();
    IMG_Quit();
    return rc;
}
