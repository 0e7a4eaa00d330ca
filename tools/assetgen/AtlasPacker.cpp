#include "AtlasPacker.h"

#include <algorithm>
#include <numeric>

namespace assetgen {

namespace {
constexpr int kPadding = 2;

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}
}  // namespace

void AtlasPacker::pack(std::vector<PackedFrame>& frames, int maxWidth, int* atlasWidth,
                       int* atlasHeight) {
    for (const PackedFrame& f : frames) maxWidth = std::max(maxWidth, f.width + 2 * kPadding);
    // Tallest first makes tidy shelves; positions go back to the frames in list order.
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return frames[a].height > frames[b].height; });
    int x = kPadding, y = kPadding, shelf = 0, usedW = 0;
    for (size_t i : order) {
        PackedFrame& f = frames[i];
        if (x + f.width + kPadding > maxWidth) {
            x = kPadding;
            y += shelf + kPadding;
            shelf = 0;
        }
        f.x = x;
        f.y = y;
        x += f.width + kPadding;
        shelf = std::max(shelf, f.height);
        usedW = std::max(usedW, x);
    }
    *atlasWidth = std::max(usedW, 4);
    *atlasHeight = std::max(y + shelf + kPadding, 4);
}

std::string AtlasPacker::plist(const std::vector<PackedFrame>& frames,
                               const std::string& textureFile, int atlasWidth, int atlasHeight) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const PackedFrame& f : frames) {
        std::string w = std::to_string(f.width), h = std::to_string(f.height);
        out += "        <key>" + xmlEscape(f.name) + "</key>\n        <dict>\n";
        out += "            <key>frame</key>\n            <string>{{" + std::to_string(f.x) + "," +
               std::to_string(f.y) + "},{" + w + "," + h + "}}</string>\n";
        out += "            <key>offset</key>\n            <string>{0,0}</string>\n";
        out += "            <key>rotated</key>\n            <false/>\n";
        out += "            <key>sourceColorRect</key>\n            <string>{{0,0},{" + w + "," +
               h + "}}</string>\n";
        out += "            <key>sourceSize</key>\n            <string>{" + w + "," + h +
               "}</string>\n        </dict>\n";
    }
    out += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    out += "        <key>format</key>\n        <integer>2</integer>\n";
    out += "        <key>realTextureFileName</key>\n        <string>" + xmlEscape(textureFile) +
           "</string>\n";
    out += "        <key>size</key>\n        <string>{" + std::to_string(atlasWidth) + "," +
           std::to_string(atlasHeight) + "}</string>\n";
    out += "        <key>textureFileName</key>\n        <string>" + xmlEscape(textureFile) +
           "</string>\n    </dict>\n</dict>\n</plist>\n";
    return out;
}

}  // namespace assetgen
