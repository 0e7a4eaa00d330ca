// The auto-sell settings, opened from the battle layer: the boxes start from the store,
// saving writes the store before telling the server, leaving otherwise changes nothing.
#include <gtest/gtest.h>

#include "engine/ui/CheckBox.h"
#include "src/game/battle/BattleSettingsLayer.h"
#include "tests/client/MapScreensFixture.h"

namespace battletest {
namespace {

using Flags = std::array<int, 4>;

class BattleSettingsLayerTest : public MapScreensFixture {
protected:
    // Opens the battle layer on the first call and reuses it afterwards, so loops can call this
    // again. The result belongs to the battle layer and must not be used once the settings have
    // closed.
    mora::BattleSettingsLayer* openSettings() {
        if (!layer) open();
        tapIn(layer.get(), "Setting_Button");
        return childOf<mora::BattleSettingsLayer>(layer.get());
    }
    static Flags stored() {
        // Colours count from 1 and the array from 0: colour 1 is at index 0, in the same order as
        // the boxes in ticked().
        mora::GlobalData* store = mora::GlobalData::getInstance();
        return {store->getColorSettings(1), store->getColorSettings(2), store->getColorSettings(3),
                store->getColorSettings(4)};
    }
    static std::array<bool, 4> ticked(engine::Node* screen) {
        std::array<bool, 4> out{};
        for (size_t i = 0; i < 4; ++i)
            out[i] = dynamic_cast<engine::ui::CheckBox*>(
                         screen->findDeep(mora::BattleSettingsLayer::kCheckNames[i]))
                         ->isSelected();
        return out;
    }
    // Lists the flags of the save requests in the order received; an empty result means that
    // nothing was sent.
    std::vector<Json> sent() const {
        std::vector<Json> out;
        for (const auto& r : server.requestsOf("setBattleSettings")) out.push_back(r.args["flags"]);
        return out;
    }
};

TEST_F(BattleSettingsLayerTest, BoxesStartFromTheStoredFlags) {
    // The 3 shows that a stored value other than 1 ticks its box too.
    apply({change("colorSettings", {1, 0, 3, 0})});
    mora::BattleSettingsLayer* settings = openSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(ticked(settings), (std::array<bool, 4>{true, false, true, false}));
}

TEST_F(BattleSettingsLayerTest, SaveWritesTheStoreThenSendsTheFlags) {
    struct Case {
        Flags before;
        std::vector<const char*> taps;
        Flags after;
    };
    // All boxes turned off, two turned on, and no tap at all: the last case still expects a
    // request with the unchanged flags.
    for (const Case& c : {Case{{1, 1, 1, 1},
                               {"Wirte_Check", "Green_Check", "Blue_Check", "Purple_Check"},
                               {0, 0, 0, 0}},
                          Case{{0, 0, 0, 0}, {"Wirte_Check", "Blue_Check"}, {1, 0, 1, 0}},
                          Case{{0, 1, 0, 0}, {}, {0, 1, 0, 0}}}) {
        SCOPED_TRACE(testing::PrintToString(c.after));
        // The store has to be set before opening, because the boxes take their state from it then.
        apply({change("colorSettings", {c.before[0], c.before[1], c.before[2], c.before[3]})});
        // Forgets the request of the previous pass, so that sent() must hold exactly one entry
        // below.
        server.clearRequests();
        mora::BattleSettingsLayer* settings = openSettings();
        ASSERT_TRUE(settings);
        for (const char* box : c.taps) tapIn(settings, box);
        // Nothing is written before saving.
        EXPECT_EQ(stored(), c.before);
        tapIn(settings, "Save_Button");
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(sent(), std::vector<Json>{Json(c.after)});
        // The closed layer is looked for after a frame has run, not straight after the tap.
        app.step();
        EXPECT_EQ(childOf<mora::BattleSettingsLayer>(layer.get()), nullptr);
    }
}

TEST_F(BattleSettingsLayerTest, BackAndCancelKeepTheOldFlags) {
    apply({change("colorSettings", {0, 1, 0, 1})});
    for (const char* button : {"Back_Button", "Cancel_Button"}) {
        SCOPED_TRACE(button);
        mora::BattleSettingsLayer* settings = openSettings();
        ASSERT_TRUE(settings);
        // With these two taps a save would store {1, 0, 0, 1}, so an unwanted write could not pass
        // unnoticed.
        tapIn(settings, "Wirte_Check");
        tapIn(settings, "Green_Check");
        tapIn(settings, button);
        app.step();
        EXPECT_EQ(childOf<mora::BattleSettingsLayer>(layer.get()), nullptr);
        EXPECT_EQ(stored(), (Flags{0, 1, 0, 1}));
    }
    // Checked after the loop, so it covers both ways of leaving.
    EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace battletest
