/*
 * Packs frames into one atlas and describes the result as a plist. pack() sorts indices by size,
 * tries a range of widths with placeOnSkyline(), and runs the best one again so that the frames
 * end up with its positions. Each placement writes x and y straight into the frames, so earlier
 * values are lost. plist() reads those positions, so it belongs after pack(), with the atlas size
 * pack() gave.
 */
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

// n / 2 written exactly: "3", "-1.5".
std::string halves(int n) {
    // Integer division loses the sign of -1, so that case is put back by hand: -1 gives "-0.5",
    // while -3 gives "-1" and then "-1.5".
    std::string s = std::to_string(n / 2);
    if (n % 2 == 0) return s;
    if (n < 0 && n / 2 == 0) s = "-0";
    return s + ".5";
}
}  // namespace

namespace {

// One step of the skyline: from x, `width` pixels wide, filled up to y.
struct Ledge {
    int x, y, width;
};

// Bottom-left placement on a skyline of the given width, in the given order; returns the
// height used, or -1 when a frame is wider than the atlas.
int placeOnSkyline(std::vector<PackedFrame>& frames, const std::vector<size_t>& order, int width) {
    // The ledges run left to right without gaps or overlaps and together span exactly the width;
    // the search below relies on this to stay inside the vector.
    std::vector<Ledge> sky{{0, 0, width}};
    int height = 0;
    for (size_t i : order) {
        PackedFrame& f = frames[i];
        // Each cell is 2 pixels larger than its frame, with the gap on the left and top. pack()
        // adds the margin at the right and bottom edges of the atlas.
        const int w = f.width + kPadding, h = f.height + kPadding;
        size_t best = sky.size();
        int bestTop = 0, bestY = 0;
        for (size_t k = 0; k < sky.size(); ++k) {
            // Ledges further right start at a larger x, so none of them can fit either.
            if (sky[k].x + w > width) break;
            int y = 0;
            // The frame rests on the highest ledge it spans: ledges at 10 and 30 under one frame
            // give y = 30, and the space above the lower one is lost.
            for (size_t j = k, covered = 0; covered < size_t(w); ++j) {
                y = std::max(y, sky[j].y);
                covered += size_t(sky[j].x + sky[j].width - std::max(sky[j].x, sky[k].x));
            }
            // The strict comparison keeps the leftmost of equal places.
            if (best == sky.size() || y + h < bestTop) {
                best = k;
                bestTop = y + h;
                bestY = y;
            }
        }
        if (best == sky.size()) return -1;
        const int x = sky[best].x;
        f.x = x + kPadding;
        f.y = bestY + kPadding;
        height = std::max(height, bestTop);
        // The new ledge covers [x, x + w); what lay under it goes, a cut ledge keeps its rest.
        std::vector<Ledge> next;
        for (const Ledge& l : sky) {
            const int end = l.x + l.width;
            if (end <= x || l.x >= x + w) {
                next.push_back(l);
                continue;
            }
            // x is the left edge of a ledge, so exactly one ledge passes the second test and the
            // new one goes in once, in order. With one ledge {0, 0, 100} and a 32 by 20 cell at x
            // = 0, the result is {0, 20, 32} and {32, 0, 68}.
            if (l.x < x) next.push_back({l.x, l.y, x - l.x});
            if (l.x <= x) next.push_back({x, bestTop, w});
            if (end > x + w) next.push_back({x + w, l.y, end - x - w});
        }
        sky.clear();
        for (const Ledge& l : next) {
            if (!sky.empty() && sky.back().y == l.y)
                sky.back().width += l.width;
            else
                sky.push_back(l);
        }
    }
    return height;
}

}  // namespace

void AtlasPacker::pack(std::vector<PackedFrame>& frames, int maxWidth, int* atlasWidth,
                       int* atlasHeight) {
    int widest = 0;
    for (const PackedFrame& f : frames) widest = std::max(widest, f.width + 2 * kPadding);
    maxWidth = std::max(maxWidth, widest);
    // Tallest first, then widest; positions go back to the frames in list order.
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (frames[a].height != frames[b].height) return frames[a].height > frames[b].height;
        return frames[a].width > frames[b].width;
    });
    // Every decoded pixel costs memory, so the width that gives the smallest atlas wins.
    long bestArea = -1;
    int bestWidth = maxWidth;
    constexpr int kStep = 16;
    for (int width = maxWidth; width >= std::max(widest, 4); width -= kStep) {
        const int height = placeOnSkyline(frames, order, width - kPadding);
        // No taller than the widest an atlas may be.
        if (height < 0 || (height + kPadding > maxWidth && width != maxWidth)) continue;
        const long area = long(width) * (height + kPadding);
        // Ties keep the wider atlas, which was tried first.
        if (bestArea < 0 || area < bestArea) {
            bestArea = area;
            bestWidth = width;
        }
    }
    // The trials overwrote the positions, so the winning width is placed again.
    const int height = placeOnSkyline(frames, order, bestWidth - kPadding);
    // The atlas ends after the rightmost frame, which can be short of the width tried. An empty
    // list gives 4 by 4.
    int usedW = 4;
    for (const PackedFrame& f : frames) usedW = std::max(usedW, f.x + f.width + kPadding);
    *atlasWidth = usedW;
    *atlasHeight = std::max(height + kPadding, 4);
}

std::string AtlasPacker::plist(const std::vector<PackedFrame>& frames,
                               const std::string& textureFile, int atlasWidth, int atlasHeight) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const PackedFrame& f : frames) {
        const int fw = f.fullWidth(), fh = f.fullHeight();
        // The offset is the stored part's centre from the full picture's centre, y up.
        const int right = fw - f.trimX - f.partWidth(), bottom = fh - f.trimY - f.partHeight();
        out += "        <key>" + xmlEscape(f.name) + "</key>\n        <dict>\n";
        out += "            <key>frame</key>\n            <string>{{" + std::to_string(f.x) + "," +
               std::to_string(f.y) + "},{" + std::to_string(f.width) + "," +
               std::to_string(f.height) + "}}</string>\n";
        // Twice the offset is the difference of the two borders: a part 60 wide at trimX 10 in a
        // picture 100 wide has right = 30, so the offset is (10 - 30) / 2 = -10. halves() keeps
        // odd differences exact.
        out += "            <key>offset</key>\n            <string>{" + halves(f.trimX - right) +
               "," + halves(bottom - f.trimY) + "}</string>\n";
        out += "            <key>rotated</key>\n            <false/>\n";
        if (f.scale != 1)
            out += "            <key>scale</key>\n            <integer>" + std::to_string(f.scale) +
                   "</integer>\n";
        out += "            <key>sourceColorRect</key>\n            <string>{{" +
               std::to_string(f.trimX) + "," + std::to_string(f.trimY) + "},{" +
               std::to_string(f.partWidth()) + "," + std::to_string(f.partHeight()) +
               "}}</string>\n";
        out += "            <key>sourceSize</key>\n            <string>{" + std::to_string(fw) +
               "," + std::to_string(fh) + "}</string>\n        </dict>\n";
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
