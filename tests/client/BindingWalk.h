#pragma once
// Walks the game's screens for buttons, tabs and links that a player can see and tap but
// that reach no code. The layouts under res/ui name every such widget; the walk opens
// screens through their real openers (tapping what it finds, newest screen first) and
// checks each shown widget for a touch or click handler. Widgets meant to take no tap are
// listed with their reason beside the test.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "tests/support/TestApp.h"

namespace mora::test {

class BindingWalk {
public:
    // (layout, widget name)
    using Key = std::pair<std::string, std::string>;
    struct Intended {
        const char* layout;
        const char* widget;
        const char* reason;
        // The screen class the row is about ("mora::PlayerLayer"); null for every screen
        // that shows the layout.
        const char* screen = nullptr;
    };

    BindingWalk(engine::test::TestApp& app, std::vector<Intended> intended);

    // Every button, tab and link of every layout file under res/ui (bindings excluded), as
    // the engine's layout reader builds them. Files that do not load are kept in
    // loadErrors().
    void listLayouts();
    const std::map<Key, std::string>& listed() const { return listed_; }
    const std::vector<std::string>& loadErrors() const { return loadErrors_; }

    // Looks at the running scene: what is shown, and what is shown without a handler.
    void scan(const std::string& where);

    // Taps every shown, bound widget not tapped yet, newest screen first; a screen whose
    // widgets are all tapped is closed. Rounds repeat from a fresh world while they reach
    // something new. `fresh` builds the world again when a tap left it
    // (another scene, the start screen back) and returns the node whose children the walk
    // treats as already there. Widgets whose key is in `noTap` are scanned but never tapped.
    void crawl(const std::string& where, const std::function<engine::Node*()>& fresh,
               const std::set<Key>& noTap = {}, int tapBudget = 2000);

    // Widgets shown without a handler and not in the table, each with where it was met.
    const std::map<Key, std::string>& unbound() const { return unbound_; }
    // Listed widgets of the layouts `owns` accepts that no opened screen ever showed and the
    // table does not name.
    std::vector<Key> neverShown(const std::function<bool(const std::string&)>& owns) const;
    bool wasShown(const Key& key) const { return shown_.count(key) != 0; }
    // Table rows naming no widget of any layout.
    std::vector<Key> staleRows() const;
    // Taps whose handlers threw (a failed lookup, for instance), with the exception's text.
    const std::vector<std::string>& tapFailures() const { return tapFailures_; }
    size_t tapCount() const { return tapped_.size(); }

private:
    bool isIntended(const Key& key) const { return intended_.count(key) != 0; }
    bool isIntendedHere(const Key& key, const engine::Node* node) const;
    // The listed key of a widget in the running scene, if it is one of the listed kinds.
    bool keyOf(const engine::Node* node, Key* key) const;
    // The key a tap is remembered by: the listed key, or one for a widget made in code.
    Key tapKeyOf(const engine::Node* node) const;
    // The next shown, bound, untapped widget below root, last-drawn first.
    engine::Node* nextToTap(engine::Node* root, const std::set<Key>& noTap) const;
    bool tap(engine::Node* widget, const std::string& where);
    void crawlRound(const std::string& where, const std::function<engine::Node*()>& fresh,
                    const std::set<Key>& noTap, int tapBudget);

    engine::test::TestApp& app_;
    std::map<Key, std::vector<Intended>> intended_;
    std::map<Key, std::string> listed_;
    std::vector<std::string> loadErrors_;
    std::set<Key> shown_;
    std::set<Key> tapped_;
    std::set<Key> thisRound_;
    // Buttons whose tap brought something into view or left the screen.
    std::set<Key> openers_;
    std::map<Key, std::string> unbound_;
    std::vector<std::string> tapFailures_;
};

}  // namespace mora::test
