#include "tests/client/BindingWalk.h"

#include <cxxabi.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <unordered_set>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TouchCover.h"
#include "engine/ui/Widget.h"

namespace mora::test {

namespace {

// "Button", "CheckBox" or "link" (any other widget the layout makes touchable); empty for
// what a player does not tap as a button: text fields, modal covers, scrolling areas.
std::string tappableKind(const engine::Node* node) {
    const auto* widget = dynamic_cast<const engine::ui::Widget*>(node);
    if (!widget) return {};
    if (dynamic_cast<const engine::ui::TextField*>(node) ||
        dynamic_cast<const engine::ui::TouchCover*>(node) ||
        dynamic_cast<const engine::ui::ScrollView*>(node))
        return {};
    if (dynamic_cast<const engine::ui::Button*>(node)) return "Button";
    if (dynamic_cast<const engine::ui::CheckBox*>(node)) return "CheckBox";
    // Touchable panels, and touchable pictures that hold a dialog's widgets, are the boards
    // that keep taps on the dialog from what lies below; a link stands alone.
    if (dynamic_cast<const engine::ui::Layout*>(node) || node->getChildrenCount() > 0) return {};
    return widget->isTouchEnabled() ? "link" : "";
}

template <class Fn>
void forEachNode(engine::Node* node, const Fn& fn) {
    fn(node);
    // A copy: a scan never changes the tree, but fn may look at children that go.
    auto children = node->getChildren();
    for (const auto& child : children) forEachNode(child.get(), fn);
}

// Buttons that close or step back go last, so a screen's other buttons are tried first.
bool leavesTheScreen(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"close", "back", "return", "cancel", "exit", "quit", "fanhui"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

// The class of the nearest screen above the node that `screen` names ("mora::PlayerLayer").
bool insideScreen(const engine::Node* node, const std::string& screen) {
    for (const engine::Node* n = node; n; n = n->getParent()) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(*n).name(), nullptr, nullptr, &status);
        const bool match = status == 0 && screen == name;
        std::free(name);
        if (match) return true;
    }
    return false;
}

// The nodes a player can see: in the running tree and visible with all their ancestors.
std::unordered_set<const engine::Node*> shownNodes(engine::Node* root) {
    std::unordered_set<const engine::Node*> out;
    forEachNode(root, [&out](engine::Node* n) {
        if (n->isRunning() && n->isVisibleInTree()) out.insert(n);
    });
    return out;
}

}  // namespace

BindingWalk::BindingWalk(engine::test::TestApp& app, std::vector<Intended> intended) : app_(app) {
    for (const Intended& row : intended) intended_[{row.layout, row.widget}].push_back(row);
}

void BindingWalk::listLayouts() {
    const std::string uiDir = engine::FileUtils::getInstance()->getResourceRoot() + "res/ui";
    const std::vector<std::string> names = engine::ui::layoutNamesIn(uiDir);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    for (const std::string& name : names) {
        std::string error;
        engine::RefPtr<engine::Node> root =
            engine::ui::LayoutReader::tryLoad(name, visible, &error);
        if (!root) {
            loadErrors_.push_back(error);
            continue;
        }
        forEachNode(root.get(), [this, &name](engine::Node* n) {
            const std::string kind = tappableKind(n);
            if (!kind.empty()) listed_[{name, n->getName()}] = kind;
        });
    }
}

bool BindingWalk::keyOf(const engine::Node* node, Key* key) const {
    if (!dynamic_cast<const engine::ui::Widget*>(node)) return false;
    Key k{engine::ui::LayoutReader::layoutNameOf(node), node->getName()};
    if (!listed_.count(k)) return false;
    *key = std::move(k);
    return true;
}

void BindingWalk::scan(const std::string& where) {
    engine::Scene* scene = app_.scene();
    if (!scene) return;
    forEachNode(scene, [this, &where](engine::Node* n) {
        Key key;
        if (!keyOf(n, &key) || !n->isRunning() || !n->isVisibleInTree()) return;
        shown_.insert(key);
        const auto* widget = static_cast<const engine::ui::Widget*>(n);
        // A disabled widget takes no tap, so it cannot be a dead one.
        if (widget->isTouchEnabled() && widget->isEnabled() && !widget->hasTouchHandler() &&
            !isIntendedHere(key, n))
            unbound_.emplace(key, where);
    });
}

engine::Node* BindingWalk::nextToTap(engine::Node* root, const std::set<Key>& noTap) const {
    // Never tapped before the other buttons, buttons that leave the screen after them; a
    // button that opened something in an earlier round is tapped again to reach what it
    // opens. Among equals the last drawn, the one on top.
    constexpr int kNone = 4;
    engine::Node* best = nullptr;
    int bestRank = kNone;
    forEachNode(root, [&](engine::Node* n) {
        const auto* widget = dynamic_cast<const engine::ui::Widget*>(n);
        if (!widget) return;
        const Key key = tapKeyOf(n);
        if (thisRound_.count(key) || noTap.count(key)) return;
        if (!n->isRunning() || !n->isVisibleInTree() || !widget->isTouchEnabled() ||
            !widget->isEnabled() || !widget->hasTouchHandler())
            return;
        // A tap lands only where a player could put a finger: on the screen and not outside
        // the list the widget scrolls in.
        const engine::Vec2 centre = engine::test::TestApp::centreOf(n);
        const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
        if (centre.x < 0 || centre.y < 0 || centre.x > screen.width || centre.y > screen.height ||
            widget->isClippedAway(centre))
            return;
        int rank = kNone;
        const bool leaves =
            leavesTheScreen(key.second) || dynamic_cast<const engine::ui::TouchCover*>(n);
        if (!tapped_.count(key))
            rank = leaves ? 1 : 0;
        else if (openers_.count(key))
            rank = leaves ? 3 : 2;
        if (rank <= bestRank && rank < kNone) {
            best = n;
            bestRank = rank;
        }
    });
    return best;
}

BindingWalk::Key BindingWalk::tapKeyOf(const engine::Node* node) const {
    Key key;
    if (keyOf(node, &key)) return key;
    // A widget made in code (a list's cell, a dialog's cover) is tapped to get further, by
    // the layout it sits in and its name.
    return {"code " + engine::ui::LayoutReader::layoutNameOf(node), node->getName()};
}

bool BindingWalk::tap(engine::Node* widget, const std::string& where) {
    const Key key = tapKeyOf(widget);
    tapped_.insert(key);
    thisRound_.insert(key);
    try {
        app_.touchAt(engine::test::TestApp::centreOf(widget));
        app_.advance(0.4);
        return true;
    } catch (const std::exception& e) {
        tapFailures_.push_back(where + ": " + key.first + " " + key.second + ": " + e.what());
        return false;
    }
}

void BindingWalk::crawl(const std::string& where, const std::function<engine::Node*()>& fresh,
                        const std::set<Key>& noTap, int tapBudget) {
    // A round ends where a tap took the screen it was on away (a button that replaces its
    // screen, a logout): the next round comes back through the openers and goes on.
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        const size_t known = tapped_.size();
        thisRound_.clear();
        crawlRound(where, fresh, noTap, tapBudget);
        if (tapped_.size() == known) return;
    }
}

void BindingWalk::crawlRound(const std::string& where, const std::function<engine::Node*()>& fresh,
                             const std::set<Key>& noTap, int tapBudget) {
    engine::Node* base = fresh();
    engine::Scene* scene = app_.scene();
    // What came into view after a tap, oldest first: the screens the walk opened. One the
    // game had built before and only showed (the battle layer, a tab's panel) is hidden
    // again when its turn is over; the others go.
    struct Opened {
        engine::WeakPtr<engine::Node> node;
        bool kept;
    };
    std::vector<Opened> opened;
    bool dirty = false;
    std::string lastTap = "the start";
    for (int taps = 0; taps < tapBudget; ++taps) {
        scan(where + ", after " + lastTap);
        while (!opened.empty() && (!opened.back().node || !opened.back().node->isRunning()))
            opened.pop_back();
        // Back at the start, a screen the last tap left behind (a panel that stays, a
        // dialog over the hub) would take the next tap: start from a fresh world.
        if (opened.empty() && dirty) {
            base = fresh();
            scene = app_.scene();
            dirty = false;
        }
        engine::Node* root =
            opened.empty() ? static_cast<engine::Node*>(scene) : opened.back().node.get();
        engine::Node* next = nextToTap(root, noTap);
        if (!next) {
            if (opened.empty()) return;
            if (opened.back().kept)
                opened.back().node->setVisible(false);
            else
                opened.back().node->removeFromParent();
            opened.pop_back();
            app_.step();
            continue;
        }
        const auto before = shownNodes(scene);
        std::unordered_set<const engine::Node*> existed;
        forEachNode(scene, [&existed](engine::Node* n) { existed.insert(n); });
        const Key key = tapKeyOf(next);
        lastTap = key.first + " " + key.second;
        tap(next, where);
        dirty = true;
        if (app_.scene() != scene || !base->isRunning()) {
            openers_.insert(key);
            base = fresh();
            scene = app_.scene();
            opened.clear();
            dirty = false;
            continue;
        }
        // What the tap brought into view: a new screen, or one that was kept hidden.
        const size_t wasOpen = opened.size();
        forEachNode(scene, [&](engine::Node* n) {
            if (n->isRunning() && n->isVisibleInTree() && !before.count(n) && n->getParent() &&
                before.count(n->getParent()))
                opened.push_back({n, existed.count(n) != 0});
        });
        if (opened.size() > wasOpen) openers_.insert(key);
    }
    tapFailures_.push_back(where + ": the walk stopped after " + std::to_string(tapBudget) +
                           " taps");
}

bool BindingWalk::isIntendedHere(const Key& key, const engine::Node* node) const {
    auto it = intended_.find(key);
    if (it == intended_.end()) return false;
    for (const Intended& row : it->second)
        if (!row.screen || insideScreen(node, row.screen)) return true;
    return false;
}

std::vector<BindingWalk::Key> BindingWalk::neverShown(
    const std::function<bool(const std::string&)>& owns) const {
    std::vector<Key> out;
    for (const auto& [key, kind] : listed_)
        if (owns(key.first) && !shown_.count(key) && !isIntended(key)) out.push_back(key);
    return out;
}

std::vector<BindingWalk::Key> BindingWalk::staleRows() const {
    std::vector<Key> out;
    for (const auto& [key, reason] : intended_)
        if (!listed_.count(key)) out.push_back(key);
    return out;
}

}  // namespace mora::test
