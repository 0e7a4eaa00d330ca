// Hot paths of the engine. The layout loading benchmark (BM_LoadLayout) belongs with the
// widgets and is added there.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayoutReader.h"
#include "src/moraFilename.h"
#include "tests/support/HeadlessRender.h"

using namespace engine;

namespace {

// An 8x8 atlas of 70x70 frames drawn like the game's art: 48 item icons (an opaque body in
// a transparent margin, a half-transparent edge) and 16 glow frames (translucent throughout).
RefPtr<Texture> iconAtlas() {
    // Each 70-pixel frame sits in a 72-pixel cell, which leaves two empty pixels between
    // neighbours. Eight cells a side make 576x576.
    Image img(8 * 72, 8 * 72);
    for (int i = 0; i < 64; ++i) {
        int x = (i % 8) * 72, y = (i / 8) * 72;
        // With i at most 63 the red reaches 252 and the green falls to 66, so neither wraps and
        // each frame has its own colour.
        Color4B body(uint8_t(i * 4), uint8_t(255 - i * 3), 90, 255);
        if (i < 48) {
            // The half-transparent square goes first and the body, one pixel smaller on each side,
            // covers its middle. What remains is a one-pixel edge inside a margin of three.
            img.fillRect(x + 3, y + 3, 64, 64, Color4B(body.r, body.g, body.b, 128));
            img.fillRect(x + 4, y + 4, 62, 62, body);
        } else {
            // Seven nested squares, from 70 pixels wide at alpha 40 down to 10 pixels at alpha
            // 160, so no pixel is opaque.
            for (int r = 0; r < 35; r += 5)
                img.fillRect(x + r, y + r, 70 - 2 * r, 70 - 2 * r,
                             Color4B(body.r, body.g, body.b, uint8_t(40 + r * 4)));
        }
    }
    return Texture::create(std::move(img), "bench-icons");
}

// The hub at its busiest: a background, 200 icons (a few flipped, scaled or turned) and 50
// labels of Chinese text and numbers.
RefPtr<Scene> busyScene(Texture* atlas) {
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 30, 40, 255)));
    for (int i = 0; i < 200; ++i) {
        // The icons run through the 64 frames again and again: i = 75 takes frame 11, in column 3
        // and row 1, at (216, 72). The size is 70, not 72, to leave out the gap.
        RefPtr<SpriteFrame> f = SpriteFrame::create(
            atlas, Rect(float((i % 64) % 8 * 72), float((i % 64) / 8 * 72), 70, 70));
        RefPtr<Sprite> s = Sprite::createWithSpriteFrame(f);
        // Twenty icons a row and ten rows: the last one is at (1085, 690), inside the 1152x768
        // output.
        s->setPosition(float(40 + (i % 20) * 55), float(60 + (i / 20) * 70));
        // The cases never meet on one icon, since i % 25 == 3 holds only for numbers ending in 3
        // or 8. In all 68 of the 200 differ from a plain sprite.
        if (i % 10 == 1) s->setFlippedX(true);
        if (i % 10 == 2) s->setScale(1.2f);
        if (i % 25 == 3) s->setRotation(15);
        if (i % 10 == 4) s->setOpacity(180);
        scene->addChild(s);
    }
    const char* texts[] = {
        "金币",  "元宝",          "战斗力 12345", "Lv 45", "天魂灵殿", "挑战对手得黑铁矿石",
        "12/30", "加载资源中...", "竞技战场",     "家族"};
    for (int i = 0; i < 50; ++i) {
        // The appended number makes all 50 strings different, so no label repeats another's text.
        // The sizes go round 20, 22 and 24.
        RefPtr<Label> l = Label::createWithSystemFont(texts[i % 10] + std::to_string(i),
                                                      "Helvetica", float(20 + i % 3 * 2));
        l->setPosition(float(80 + (i % 5) * 220), float(40 + (i / 5) * 72));
        if (i % 7 == 0) l->enableOutline(Color4B(0, 0, 0, 255), 2);
        scene->addChild(l);
    }
    return scene;
}

void BM_HeadlessFrame(benchmark::State& state) {
    Director::destroyInstance();
    {
        test::HeadlessRender render(1152, 768);
        RefPtr<Texture> atlas = iconAtlas();
        RefPtr<Scene> scene = busyScene(atlas);
        Director* d = Director::getInstance();
        d->runWithScene(scene);
        d->mainLoop(1.f / 30);  // first frame uploads textures and rasterizes the text
        for (auto _ : state) d->mainLoop(1.f / 30);
        // The untimed first frame was drawn too, hence the one added: after 100 timed frames the
        // total is divided by 101.
        state.counters["draws"] =
            double(render.renderer().drawCalls()) / double(state.iterations() + 1);
    }
    Director::destroyInstance();
    test::HeadlessRender::resetCaches();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond);

// A screen of 200 nodes as the layouts are written: panels of buttons with atlas frames and
// titles, Chinese labels, digit labels, pictures, bars and a list of 20 cells. Each load
// reads, parses and builds the file afresh (the parse cache is dropped every time).
std::string benchLayout() {
    std::string children;
    // Puts a comma before every node but the first, as JSON allows none at the end.
    auto add = [&children](const std::string& node) {
        if (!children.empty()) children += ",\n";
        children += node;
    };
    // Ten panels with 17 controls each make 180 nodes; the list and its 19 cells below bring the
    // written children of the root to 200.
    for (int p = 0; p < 10; ++p) {
        std::string inner;
        for (int i = 0; i < 17; ++i) {
            std::string n = std::to_string(p) + "_" + std::to_string(i);
            std::string node;
            // Of 17 controls, the buttons and texts get four each and the other three kinds three
            // each.
            switch (i % 5) {
                case 0:
                    node = R"({"kind": "Button", "name": "Btn_)" + n +
                           R"(", "normal": "bench_1.png",
                        "pressed": "bench_2.png", "title": "确定", "zoomOnPress": true,
                        "layout": {"right": 10, "top": )" +
                           std::to_string(i * 5) + "}}";
                    break;
                case 1:
                    node = R"({"kind": "Text", "name": "Txt_)" + n +
                           R"(", "text": "挑战对手得黑铁矿石",
                        "fontSize": 20, "textColor": [255, 204, 0], "position": ["50%", 40]})";
                    break;
                case 2:
                    node =
                        R"({"kind": "ImageView", "name": "Img_)" + n + R"(", "image": "bench_3.png",
                        "position": [20, 20], "anchor": [0, 0]})";
                    break;
                case 3:
                    node = R"({"kind": "TextAtlas", "name": "Num_)" + n + R"(", "text": "12345"})";
                    break;
                default:
                    node = R"({"kind": "LoadingBar", "name": "Bar_)" + n +
                           R"(", "image": "bench_4.png",
                        "percent": 40, "size": [200, 20]})";
            }
            inner += (inner.empty() ? "" : ",") + node;
        }
        add(R"({"kind": "Panel", "name": "Panel_)" + std::to_string(p) +
            R"(", "size": ["50%", 200], "clipping": true, "children": [)" + inner + "]}");
    }
    std::string cells;
    for (int i = 0; i < 19; ++i)
        cells += std::string(cells.empty() ? "" : ",") + R"({"kind": "Button", "name": "Cell_)" +
                 std::to_string(i) +
                 R"(", "normal": "bench_1.png", "size": [86, 86], "swallow": false})";
    add(R"({"kind": "ListView", "name": "Item_ListView", "direction": "horizontal",
        "size": [455, 100], "leadingMargin": 10, "itemsMargin": 19, "children": [)" +
        cells + "]}");
    return R"({"root": {"kind": "Layout", "name": "Bench", "children": [)" + children + "]}}";
}

void BM_LoadLayout(benchmark::State& state) {
    Director::destroyInstance();
    {
        test::HeadlessRender render(1152, 768);
        Image img(64, 64);
        img.fill(Color4B(200, 100, 50, 255));
        RefPtr<Texture> tex = Texture::create(std::move(img), "bench-frames");
        // The layout names its pictures bench_1.png to bench_4.png. Registering frames under those
        // names, all on one texture, supplies them without picture files.
        for (int i = 1; i <= 4; ++i)
            SpriteFrameCache::getInstance()->addSpriteFrame(
                SpriteFrame::create(tex, Rect(0, 0, 64, 64)),
                "bench_" + std::to_string(i) + ".png");
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char dirTemplate[] = "/tmp/mora-bench-XXXXXX";
        std::string dir = mkdtemp(dirTemplate);
        std::string text = benchLayout();
        FileUtils::getInstance()->createDirectories(dir + "/ui/bench");
        FileUtils::getInstance()->writeStringToFile(text, dir + "/ui/bench/Screen.json");
        // The search path lets the loader find the file by its relative name, which is given
        // without the .json ending.
        FileUtils::getInstance()->addSearchPath(dir);
        size_t nodes = 0;
        for (auto _ : state) {
            ui::LayoutReader::clearCache();
            RefPtr<Node> root = ui::LayoutReader::load("ui/bench/Screen", Size(1152, 768));
            // The tree is the same on each pass, so it is counted only once.
            if (!nodes) {
                // A std::function, because the lambda has to call itself by name.
                std::function<size_t(Node*)> count = [&count](Node* n) {
                    size_t c = 1;
                    for (auto& ch : n->getChildren()) c += count(ch.get());
                    return c;
                };
                nodes = count(root.get());
            }
            benchmark::DoNotOptimize(root.get());
            // Tearing the screen down is not part of loading it.
            state.PauseTiming();
            root = nullptr;
            Director::getInstance()->mainLoop(0);
            state.ResumeTiming();
        }
        state.counters["nodes"] = double(nodes);
        FileUtils::getInstance()->removeDirectory(dir);
    }
    Director::destroyInstance();
    test::HeadlessRender::resetCaches();
}
BENCHMARK(BM_LoadLayout)->Unit(benchmark::kMillisecond);

// The loading scene's 30 files (backgrounds, the shared atlases and the level font) decoded
// into textures one after another from an empty cache, as the loading scene has them
// decoded; texture_MB is what they hold decoded (4 bytes a pixel).
void BM_LoadSharedArt(benchmark::State& state) {
    // Sets the whole list instead of adding to it, so the art is looked up in res/ alone.
    FileUtils::getInstance()->setSearchPaths({"res/"});
    test::HeadlessRender::useGeneratedAssets();
    std::vector<std::string> files;
    for (std::string_view f : mora::fileNameJpg) files.push_back(std::string(f) + ".jpg");
    for (std::string_view f : mora::fileNamePng) files.push_back(std::string(f) + ".png");
    for (std::string_view f : mora::fileNameFont) files.push_back(std::string(f) + ".png");
    double bytes = 0;
    size_t loaded = 0;
    for (auto _ : state) {
        // Dropping the cache inside the loop makes each pass decode every file again. Freeing the
        // previous pass's textures is therefore part of the time.
        TextureCache::destroyInstance();
        auto* cache = TextureCache::getInstance();
        // Both totals start over on each pass, so the counters describe one full load however many
        // passes run.
        bytes = 0;
        loaded = 0;
        for (const std::string& f : files) {
            // A file that gives no texture adds nothing to either total, and the comparison after
            // the loop then turns the shortfall into an error.
            if (Texture* t = cache->addImage(f)) {
                // The 4.0 keeps the product in floating point; a 1024x1024 picture adds 4194304
                // bytes, shown as 4 in texture_MB.
                bytes += 4.0 * t->getPixelsWide() * t->getPixelsHigh();
                ++loaded;
            }
        }
    }
    TextureCache::destroyInstance();
    if (loaded != files.size()) state.SkipWithError("some of the 30 files are missing");
    state.counters["files"] = double(loaded);
    state.counters["texture_MB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadSharedArt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
