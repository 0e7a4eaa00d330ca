#pragma once
// The exploration half of the PK map: the eight city nodes "City_Node_%d" of the layout's
// `Map_Panel` and the `Current_Map` title of its `Panel_Box`, the state of the role's
// exploration (the role extend keys "map", "end_time" and "finish", read again on every
// "exploration_change"), the countdown bound to the current city's node, its reward button,
// the city and speed-up dialogs, and the panel of items obtained on "Update_Exploration".
// The PK map screen sets it up once while it builds and calls clear() when it closes, which
// removes exactly this panel's listeners.
#include <optional>
#include <vector>

#include "engine/core/Node.h"
#include "src/ListenerList.h"
#include "src/game/map/PKMapDataHandler.h"

namespace mora {

class PkCityPanel {
public:
    // What the role extend keys say, each missing or malformed one read as 0.
    struct State {
        int cityId = 0;  // "map", or 0 when "finish" is 1
        long long end = 0;
        int finish = 0;
    };

    // Dialogs and panels go on screen; the widgets are looked up below layoutRoot.
    PkCityPanel(engine::Node* screen, engine::Node* layoutRoot);
    ~PkCityPanel() = default;
    PkCityPanel(const PkCityPanel&) = delete;
    PkCityPanel& operator=(const PkCityPanel&) = delete;

    // The city nodes, the first reading of the state and the two listeners.
    void setUp();
    void clear() { listeners_.removeAll(); }

    static State readState();
    // The current city's position (1 to 8) in the city list; empty when there is none.
    std::optional<int> currentIndex() const { return current_; }

private:
    void setUpCity(int index, const PKMapDataHandler::City& city);
    void tapCity(const PKMapDataHandler::City& city);
    // Ends what the last reading started and starts what this one finds.
    void refresh();
    static void tick(engine::Node* node, long long end);
    void showReward();
    engine::Node* cityNode(int index) const;
    const PKMapDataHandler::City* cityOf(int id) const;

    engine::WeakPtr<engine::Node> screen_;
    engine::Node* root_;
    std::vector<PKMapDataHandler::City> cities_;
    std::optional<int> current_;
    engine::WeakPtr<engine::Node> runningNode_;
    ListenerList listeners_;
};

}  // namespace mora
