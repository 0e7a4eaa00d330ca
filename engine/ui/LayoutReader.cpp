/*
 * Turns layout JSON into a tree of nodes. A load finds and parses the file, or reuses the cached
 * parse; a fresh Builder then loads the atlases, builds the nodes recursively and attaches the
 * timelines. An include is merged with the root of the other file first, so both pass through the
 * same build step. Errors travel as exceptions up to the public entry points, which turn them into
 * a null result and a message. Finished roots are noted in a map, so that a node can later be
 * traced to its layout name.
 */
#include "engine/ui/LayoutReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutKinds.h"
#include "engine/ui/LayoutProps.h"
#include "engine/ui/Timeline.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
namespace {

using json = nlohmann::json;

// The names of the open documents are counted, the outermost included, so 16 allows a file and 15
// further includes inside one another.
constexpr size_t kMaxIncludeDepth = 16;
// Counted over the whole load, included layouts too. The error texts in build() spell out 20000
// and 64, so they have to change together with these constants.
constexpr size_t kMaxNodes = 20000;
constexpr size_t kMaxDepth = 64;

// Properties every node may have, as bits so that absent ones cost no lookup.
enum CommonKey : uint32_t {
    kKind = 1u << 0,
    kInclude = 1u << 1,
    kName = 1u << 2,
    kTag = 1u << 3,
    kPosition = 1u << 4,
    kSize = 1u << 5,
    kAnchor = 1u << 6,
    kZ = 1u << 7,
    kVisible = 1u << 8,
    kScale = 1u << 9,
    kRotation = 1u << 10,
    kOpacity = 1u << 11,
    kColor = 1u << 12,
    kFlipX = 1u << 13,
    kFlipY = 1u << 14,
    kLayout = 1u << 15,
    kChildren = 1u << 16,
    kTouchEnabled = 1u << 17,
    kSwallow = 1u << 18,
    kEnabled = 1u << 19,
    kCascadeOpacity = 1u << 20,
    // Accepted on a node and then left alone: no step of build() tests this bit.
    kComment = 1u << 21,
};

// Maps a property name to its bit. A new common property needs an entry here besides its bit,
// otherwise build() takes it for one of the kind's own and rejects it unless the kind lists it.
const std::unordered_map<std::string, uint32_t>& commonKeys() {
    static const std::unordered_map<std::string, uint32_t> keys = {
        {"kind", kKind},
        {"include", kInclude},
        {"name", kName},
        {"tag", kTag},
        {"position", kPosition},
        {"size", kSize},
        {"anchor", kAnchor},
        {"z", kZ},
        {"visible", kVisible},
        {"scale", kScale},
        {"rotation", kRotation},
        {"opacity", kOpacity},
        {"color", kColor},
        {"flipX", kFlipX},
        {"flipY", kFlipY},
        {"layout", kLayout},
        {"children", kChildren},
        {"touchEnabled", kTouchEnabled},
        {"swallow", kSwallow},
        {"enabled", kEnabled},
        {"cascadeOpacity", kCascadeOpacity},
        {"comment", kComment}};
    return keys;
}

// The kind's own property names, gathered once per kind.
bool kindAccepts(const LayoutKind* kind, const std::string& key) {
    // Keyed by address, so a kind has to stay where it is, and a change in what keys() returns
    // goes unseen after the first lookup.
    static std::unordered_map<const LayoutKind*, std::set<std::string, std::less<>>> own;
    auto it = own.find(kind);
    if (it == own.end()) {
        std::set<std::string, std::less<>> keys;
        for (const char* k : kind->keys()) keys.insert(k);
        it = own.emplace(kind, std::move(keys)).first;
    }
    return it->second.count(key) != 0;
}

// Parsed files, reused while the file on disk is unchanged (cells instance a layout many
// times per screen).
struct CachedDoc {
    // Shared and const: a load still building from it keeps it alive when the entry is replaced or
    // the cache cleared, and cannot alter what the next load gets.
    std::shared_ptr<const json> doc;
    long long mtime = 0;
    long long size = 0;
};

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}

std::unordered_map<std::string, CachedDoc>& docCache() {
    static std::unordered_map<std::string, CachedDoc> c;
    return c;
}

// Loaded roots and their layout names; dead entries are pruned as new ones arrive.
struct RootEntry {
    // Weak, so that the map does not keep a closed screen alive.
    WeakPtr<Node> node;
    std::string name;
};

std::unordered_map<const Node*, RootEntry>& roots() {
    static std::unordered_map<const Node*, RootEntry> r;
    return r;
}

void rememberRoot(Node* node, const std::string& name) {
    auto& r = roots();
    // Prune when the map has doubled since the last time, so many live cells stay cheap.
    static size_t pruneAt = 256;
    // With 256 entries of which 200 are alive, the next pass comes at 400; with 100 alive the
    // threshold stays at 256.
    if (r.size() >= pruneAt) {
        std::erase_if(r, [](const auto& kv) { return !kv.second.node; });
        pruneAt = std::max<size_t>(256, r.size() * 2);
    }
    // Assigned rather than inserted, because a new node can get the address of a dead one whose
    // entry is still here, and the old name must give way.
    r[node] = RootEntry{node, name};
}

std::shared_ptr<const json> parseText(const std::string& text, const std::string& file) {
    try {
        return std::make_shared<const json>(json::parse(text));
    } catch (const json::parse_error& e) {
        // Rethrown as LayoutError so that the message starts with the file, which the parser does
        // not know.
        throw LayoutError(file + ": not valid JSON (" + e.what() + ")");
    }
}

std::shared_ptr<const json> readDoc(const std::string& name) {
    std::string file = LayoutReader::fileNameFor(name);
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) throw LayoutError(file + ": layout file not found");
    // Taken before the file is read: if the file changes in between, the entry carries the older
    // stamp and the next load parses again. A path that stat() cannot reach is read every time and
    // never cached.
    struct stat st {};
    bool statted = ::stat(path.c_str(), &st) == 0;
    {
        std::lock_guard lock(cacheMutex());
        auto it = docCache().find(path);
        if (statted && it != docCache().end() && it->second.mtime == st.st_mtime &&
            it->second.size == st.st_size)
            return it->second.doc;
    }
    // Reading and parsing happen outside the lock, so a slow file does not hold up other lookups.
    // Two threads may then parse the same file; the later one replaces the entry and both results
    // stay usable.
    std::optional<std::string> text = FileUtils::getInstance()->getStringFromFile(path);
    if (!text) throw LayoutError(file + ": layout file cannot be read");
    std::shared_ptr<const json> doc = parseText(*text, file);
    if (statted) {
        std::lock_guard lock(cacheMutex());
        docCache()[path] =
            CachedDoc{doc, static_cast<long long>(st.st_mtime), static_cast<long long>(st.st_size)};
    }
    return doc;
}

// Builds one document with everything it includes. The include stack, the node count and the depth
// run through the whole recursion. A throw leaves names on the stack, so a Builder is not to be
// used again after a failure.
class Builder {
public:
    explicit Builder(Size visible) : visible_(visible) {}

    RefPtr<Node> buildDocument(const json& doc, const std::string& name) {
        std::string file = LayoutReader::fileNameFor(name);
        const json& root = checkDocument(doc, file);
        stack_.push_back(name);
        // Atlases come first so that their frames are there when the kinds apply their properties;
        // timelines come last because their tracks are checked against the finished tree.
        loadAtlases(doc, file);
        RefPtr<Node> node = build(root, file, "", visible_, true);
        attachTimelines(doc, file, node.get());
        stack_.pop_back();
        return node;
    }

private:
    // Returns a reference into doc, which must outlive it. Unknown entries are refused, so a
    // misspelt 'timelines' shows up as an error instead of being skipped.
    const json& checkDocument(const json& doc, const std::string& file) {
        if (!doc.is_object()) throw LayoutError(file + ": the file must hold a JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "root" && it.key() != "atlases" && it.key() != "timelines" &&
                it.key() != "comment")
                throw LayoutError(file + ": unknown top-level entry '" + it.key() + "'");
        auto root = doc.find("root");
        if (root == doc.end() || !root->is_object())
            throw LayoutError(file + ": 'root' must be a node object");
        return *root;
    }

    void loadAtlases(const json& doc, const std::string& file) {
        auto it = doc.find("atlases");
        if (it == doc.end()) return;
        if (!it->is_array()) throw LayoutError(file + ": 'atlases' must be a list");
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        for (const json& a : *it) {
            if (!a.is_object())
                throw LayoutError(file +
                                  ": atlas entry must be {\"plist\": ..., \"texture\": ...}");
            LayoutProps p(a, file + ": atlas entry");
            for (auto k = a.begin(); k != a.end(); ++k)
                if (k.key() != "plist" && k.key() != "texture")
                    p.fail(k.key(), "is not an atlas property (plist, texture)");
            std::optional<std::string> plist = p.string("plist");
            if (!plist || plist->empty()) p.fail("plist", "is required");
            // Several layouts may list the same plist; one that is already loaded is not added
            // again, and its texture entry is not looked at.
            if (cache->isSpriteFramesWithFileLoaded(*plist)) continue;
            // Missing art never stops a screen: the cache logs, frames draw as boxes.
            if (std::optional<std::string> tex = p.string("texture"))
                cache->addSpriteFramesWithFile(*plist, *tex);
            else
                cache->addSpriteFramesWithFile(*plist);
        }
    }

    // The file's timelines go with the node built from its root, so that every instance of
    // an included layout plays its own.
    static void attachTimelines(const json& doc, const std::string& file, Node* node) {
        auto it = doc.find("timelines");
        if (it == doc.end()) return;
        // A track without a node name is not looked up. A named one must be found from this node,
        // so renaming a node without its tracks fails the load.
        std::shared_ptr<const Timeline::Set> set = Timeline::parseSet(*it, file);
        for (const auto& [name, timeline] : *set)
            for (const Timeline::Track& track : timeline.tracks)
                if (!track.node.empty() && !node->findDeep(track.node))
                    throw LayoutError(file + ": timeline '" + name + "' keys node '" + track.node +
                                      "', which the layout does not hold");
        Timeline::attach(node, std::move(set));
    }

    // The included layout's root with the including node's properties laid over it and its
    // children appended.
    json mergeInclude(const json& j, const std::string& where, std::string& fileOut,
                      std::shared_ptr<const json>& docOut) {
        // The caller has already checked that 'include' exists and is a string.
        const std::string name = j["include"].get<std::string>();
        if (j.contains("kind"))
            throw LayoutError(where + ": an include takes its kind from the included layout");
        // Holds the includes open at this point, not those already finished: two siblings may
        // include the same layout, while a including b including a throws.
        if (std::find(stack_.begin(), stack_.end(), name) != stack_.end())
            throw LayoutError(where + ": include of '" + name + "' loops back on itself");
        if (stack_.size() >= kMaxIncludeDepth)
            throw LayoutError(where + ": includes nested too deep");
        std::shared_ptr<const json> doc = readDoc(name);
        docOut = doc;
        fileOut = LayoutReader::fileNameFor(name) + " (included at " + where + ")";
        // A copy, as the parsed document is shared through the cache and must not change.
        json merged = checkDocument(*doc, LayoutReader::fileNameFor(name));
        loadAtlases(*doc, LayoutReader::fileNameFor(name));
        // Children are joined: [a, b] in the included root and [c] here give [a, b, c]. For other
        // keys the including node's value replaces the whole old one, so a 'layout' holding only
        // 'left' here drops a 'top' set in the included file.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "include") continue;
            if (it.key() == "children" && merged.contains("children") && it->is_array() &&
                merged["children"].is_array()) {
                for (const json& c : *it) merged["children"].push_back(c);
                continue;
            }
            merged[it.key()] = *it;
        }
        return merged;
    }

    RefPtr<Node> build(const json& jIn, const std::string& fileIn, const std::string& parentPath,
                       Size parentSize, bool isRoot) {
        if (++count_ > kMaxNodes) throw LayoutError(fileIn + ": more than 20000 nodes");
        if (depth_ >= kMaxDepth) throw LayoutError(fileIn + ": nodes nested more than 64 deep");
        // Lowers depth_ again on every way out, a throw included.
        struct Deeper {
            size_t& d;
            explicit Deeper(size_t& depth) : d(depth) { ++d; }
            ~Deeper() { --d; }
        } deeper(depth_);
        std::string file = fileIn;
        // The label and path serve the error messages: the node's name, 'root' at the top, or the
        // place among its siblings, as in root/panel/#2 for an unnamed third child. For an include
        // this looks at the including node, not at the name inside the included file.
        std::string label = jIn.contains("name") && jIn["name"].is_string()
                                ? jIn["name"].get<std::string>()
                            : parentPath.empty() ? std::string("root")
                                                 : "#" + std::to_string(siblingIndex_);
        std::string path = parentPath.empty() ? label : parentPath + "/" + label;

        json merged;
        const json* jp = &jIn;
        bool included = false;
        // Keeps the included document alive until its timelines are attached at the end, even if
        // the cache drops it meanwhile.
        std::shared_ptr<const json> includedDoc;
        if (jIn.contains("include")) {
            if (!jIn["include"].is_string())
                throw LayoutError(file + ": node " + path + ": property 'include' must be a text");
            std::string includeName = jIn["include"].get<std::string>();
            merged = mergeInclude(jIn, file + ": node " + path, file, includedDoc);
            // Pushed only after the merge, which checks this very name against the stack. It stays
            // there while the children are built, so a loop further down is found too.
            stack_.push_back(includeName);
            jp = &merged;
            included = true;
        }
        const json& j = *jp;
        std::string kindName = j.contains("kind") && j["kind"].is_string()
                                   ? j["kind"].get<std::string>()
                                   : std::string();
        LayoutProps p(j, file + ": node " + path + (kindName.empty() ? "" : " (" + kindName + ")"));
        if (!j.contains("kind")) p.failNode("has no 'kind'");
        if (!j["kind"].is_string()) p.fail("kind", "must be a text");
        const LayoutKind* kind = findLayoutKind(kindName);
        // The code below uses kind without another check, so it counts on p.fail not returning.
        if (!kind) p.fail("kind", "names an unknown kind '" + kindName + "'");
        // One pass collects the bits and refuses names that neither the common table nor the kind
        // knows. A set bit means the key exists, which the dereferenced lookups below build on.
        uint32_t present = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto c = commonKeys().find(it.key());
            if (c != commonKeys().end())
                present |= c->second;
            else if (!kindAccepts(kind, it.key()))
                p.fail(it.key(), "is not a property of " + kindName);
        }

        RefPtr<Node> node = kind->create();
        if (present & kName) node->setName(*p.string("name"));
        // The limits are those of a 32-bit int, so the cast loses nothing. The lowest is written
        // as a subtraction because 2147483648 does not fit a 32-bit long.
        if (present & kTag) node->setTag(int(*p.integer("tag", -2147483647L - 1, 2147483647L)));

        std::optional<Vec2> size;
        if (present & kSize) size = p.lengthPair("size", parentSize);
        // Only the outermost root falls back to the visible size; any other node without a size
        // keeps what its kind gives it, unless opposite edges stretch it.
        if (!size && isRoot) size = Vec2(visible_.width, visible_.height);
        const json* edges = nullptr;
        if (present & kLayout) {
            if (!j["layout"].is_object()) p.fail("layout", "must be an object");
            edges = &j["layout"];
        }
        std::optional<LayoutProps> e;
        if (edges) {
            e.emplace(*edges, p.where() + " layout");
            for (auto it = edges->begin(); it != edges->end(); ++it) {
                static const std::set<std::string> ok = {"left",   "right",   "top",
                                                         "bottom", "centerX", "centerY"};
                if (!ok.count(it.key()))
                    e->fail(it.key(),
                            "is not a placement (left, right, top, bottom, centerX, centerY)");
            }
            // Both edges of an axis stretch the node between them.
            auto l = e->length("left", parentSize.width), r = e->length("right", parentSize.width);
            auto t = e->length("top", parentSize.height),
                 b = e->length("bottom", parentSize.height);
            if ((l && r) || (t && b)) {
                Vec2 s = size.value_or(
                    Vec2(node->getContentSize().width, node->getContentSize().height));
                // In a parent 400 wide, left 20 and right 30 give a width of 350, whatever 'size'
                // says. Margins wider than the parent give 0, as a negative size would be refused
                // below.
                if (l && r) s.x = std::max(0.f, parentSize.width - *l - *r);
                if (t && b) s.y = std::max(0.f, parentSize.height - *t - *b);
                size = s;
            }
        }
        if (size) {
            if (size->x < 0 || size->y < 0) p.fail("size", "must not be negative");
            // The size goes in before the children are built, since they take percentages and edge
            // distances from the content size of their holder.
            kind->applySize(node.get(), Size(size->x, size->y));
        }
        kind->apply(node.get(), p, parentSize);

        if (present & kAnchor) node->setAnchorPoint(*p.vec2("anchor"));
        if (present & kScale) {
            if (j["scale"].is_array()) {
                Vec2 s = *p.vec2("scale");
                node->setScaleX(s.x);
                node->setScaleY(s.y);
            } else {
                node->setScale(*p.number("scale"));
            }
        }
        if (present & kRotation) node->setRotation(*p.number("rotation"));
        if (present & kOpacity) node->setOpacity(uint8_t(*p.integer("opacity", 0, 255)));
        if (present & kColor) {
            Color4B c = *p.color("color");
            // The alpha of the colour is dropped; opacity is a property of its own.
            node->setColor(Color3B(c.r, c.g, c.b));
        }
        if (present & kCascadeOpacity) node->setCascadeOpacityEnabled(*p.boolean("cascadeOpacity"));
        if (present & kFlipX) node->setFlippedX(*p.boolean("flipX"));
        if (present & kFlipY) node->setFlippedY(*p.boolean("flipY"));
        if (present & kVisible) node->setVisible(*p.boolean("visible"));
        if (present & kZ) node->setLocalZOrder(int(*p.integer("z", -1000000, 1000000)));
        if (present & (kTouchEnabled | kSwallow | kEnabled)) {
            auto* widget = dynamic_cast<Widget*>(node.get());
            // The first letter tells the three keys apart, so another key added here needs a
            // different initial. On a node that is no widget even a flag set to false is an error.
            for (const char* key : {"touchEnabled", "swallow", "enabled"}) {
                std::optional<bool> v = p.boolean(key);
                if (!v) continue;
                if (!widget) p.fail(key, "applies to widgets only, not to " + kindName);
                if (key[0] == 't') widget->setTouchEnabled(*v);
                if (key[0] == 's') widget->setSwallowTouches(*v);
                if (key[0] == 'e') widget->setEnabled(*v);
            }
        }

        if (present & kChildren) {
            const json& children = j["children"];
            if (!children.is_array()) p.fail("children", "must be a list of nodes");
            // A kind may keep its children in an inner node, so their lengths refer to that
            // holder. Its size is read afresh for each child, as adding the one before may have
            // changed it.
            Node* holder = kind->childParent(node.get());
            for (size_t i = 0; i < children.size(); ++i) {
                if (!children[i].is_object())
                    throw LayoutError(file + ": node " + path + "/#" + std::to_string(i) +
                                      ": a child must be a node object");
                size_t saved = siblingIndex_;
                // Tells the child's build() its place for the label; builds further down overwrite
                // the same member.
                siblingIndex_ = i;
                RefPtr<Node> child =
                    build(children[i], file, path, holder->getContentSize(), false);
                siblingIndex_ = saved;
                kind->addChild(node.get(), child.get());
            }
        }

        // Placing waits until the children are in, so that a node whose size changes with its
        // contents is placed by the final one.
        Vec2 pos =
            present & kPosition ? *p.lengthPair("position", parentSize) : node->getPosition();
        if (e) {
            Size s = node->getContentSize();
            float w = s.width * std::fabs(node->getScaleX()),
                  h = s.height * std::fabs(node->getScaleY());
            Vec2 a = node->getAnchorPoint();
            // An edge overrides 'position' on its own axis only. Left wins over right and right
            // over centerX; bottom wins over top and top over centerY. In a parent 400 wide, a
            // node 100 wide with anchor 0.5 and right 10 gets x = 400 - 10 - 50 = 340, so its box
            // ends at 390.
            if (auto l = e->length("left", parentSize.width))
                pos.x = *l + a.x * w;
            else if (auto r = e->length("right", parentSize.width))
                pos.x = parentSize.width - *r - (1 - a.x) * w;
            else if (auto c = e->length("centerX", parentSize.width))
                pos.x = parentSize.width / 2 + *c + (a.x - 0.5f) * w;
            if (auto b = e->length("bottom", parentSize.height))
                pos.y = *b + a.y * h;
            else if (auto t = e->length("top", parentSize.height))
                pos.y = parentSize.height - *t - (1 - a.y) * h;
            else if (auto c = e->length("centerY", parentSize.height))
                pos.y = parentSize.height / 2 + *c + (a.y - 0.5f) * h;
        }
        node->setPosition(pos);
        if (included) {
            // The children have popped what they pushed, so the top of the stack is this node's
            // own include.
            attachTimelines(*includedDoc, LayoutReader::fileNameFor(stack_.back()), node.get());
            stack_.pop_back();
        }
        return node;
    }

    Size visible_;
    std::vector<std::string> stack_;
    size_t siblingIndex_ = 0;
    size_t count_ = 0;
    size_t depth_ = 0;
};

RefPtr<Node> fallbackRoot(const std::string& name, Size visible) {
    RefPtr<Layout> l = Layout::create(visible);
    l->setName(name);
    rememberRoot(l.get(), name);
    return RefPtr<Node>(l.get());
}

}  // namespace

std::string LayoutReader::fileNameFor(const std::string& name) {
    // The length is tested first: for a shorter name size() - 5 would wrap round and compare()
    // would throw.
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0) return name;
    return name + ".json";
}

RefPtr<Node> LayoutReader::tryLoad(const std::string& name, Size visibleSize, std::string* error) {
    try {
        std::shared_ptr<const json> doc = readDoc(name);
        // A new Builder starts with an empty stack and zero counts. The tree is held by RefPtr, so
        // a throw midway releases it and the caller gets a finished tree or null.
        Builder b(visibleSize);
        RefPtr<Node> root = b.buildDocument(*doc, name);
        rememberRoot(root.get(), name);
        return root;
    } catch (const LayoutError& e) {
        if (error) *error = e.what();
    } catch (const json::exception& e) {
        // Errors raised by the json library itself do not name the file, so it is put in front
        // here.
        if (error) *error = fileNameFor(name) + ": " + e.what();
    }
    return nullptr;
}

RefPtr<Node> LayoutReader::loadFromString(const std::string& text, const std::string& name,
                                          Size visibleSize, std::string* error) {
    try {
        // The text is parsed on each call and does not enter the cache; layouts it includes are
        // still read from files.
        std::shared_ptr<const json> doc = parseText(text, fileNameFor(name));
        Builder b(visibleSize);
        RefPtr<Node> root = b.buildDocument(*doc, name);
        rememberRoot(root.get(), name);
        return root;
    } catch (const LayoutError& e) {
        if (error) *error = e.what();
    } catch (const json::exception& e) {
        if (error) *error = fileNameFor(name) + ": " + e.what();
    }
    return nullptr;
}

RefPtr<Node> LayoutReader::load(const std::string& name, Size visibleSize) {
    std::string error;
    if (RefPtr<Node> root = tryLoad(name, visibleSize, &error)) return root;
    log("layout: %s", error.c_str());
    return fallbackRoot(name, visibleSize);
}

RefPtr<Node> LayoutReader::load(const std::string& name) {
    return load(name, Director::getInstance()->getVisibleSize());
}

// Walks up from the node itself to the nearest recorded root. Only whole loads are recorded, so a
// node from an included layout yields the name of the outermost file. A null node yields "".
std::string LayoutReader::layoutNameOf(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        auto it = roots().find(n);
        // The weak pointer is compared too, since a node created at the address of a dead root
        // would otherwise inherit its name.
        if (it != roots().end() && it->second.node.get() == n) return it->second.name;
    }
    return {};
}

void LayoutReader::clearCache() {
    // Loads in progress hold their own reference; later ones read the file again.
    std::lock_guard lock(cacheMutex());
    docCache().clear();
}

}  // namespace engine::ui
