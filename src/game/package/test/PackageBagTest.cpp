// The bag's three tabs through real touches on the headless engine: the equipment grid
// built lazily as the player drags, its filters, locks, sale and capacity dialog, the tools
// and soul grids, the bulk resolve panel, the toasts, and tab switches that leave exactly
// one listener of each kind behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "src/game/package/AllResolveLayer.h"
#include "src/game/package/AllSaleLayer.h"
#include "src/game/package/BagGrid.h"
#include "src/game/package/FilterLayer.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/game/package/PackageSoulLayer.h"
#include "src/game/package/PackageToolsLayer.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/TipsBoxLayer.h"
#include "tests/client/EquipCardFixture.h"

namespace equiptest {
namespace {

namespace ui = engine::ui;
using Strings = std::vector<std::string>;

// The grade that the resolve panel counts by comes from soulId, not from soulGrade: below, two
// souls 802 with soulGrade 0 are counted under grade 2. soulGrade is the "+n" after the name.
Json soul(int serverId, int soulId, int level = 1, int soulGrade = 0) {
    return {{"serverId", serverId}, {"soulId", soulId}, {"slot", 0},
            {"level", level},       {"exp", 0},         {"soulGrade", soulGrade}};
}

Json stack(int toolsId, int quantity) {
    return {{"toolsId", toolsId}, {"quantity", quantity}};
}

// n pieces with server ids from 100, cycling through the seven regions' white pieces.
std::vector<Json> whitePieces(int n) {
    // The list repeats after seven, so piece 7 is a 2011 again. Of 40 pieces, six are 2011:
    // indexes 0, 7, 14, 21, 28 and 35.
    const int templates[] = {2011, 2020, 2030, 2040, 2050, 2060, 2070};
    std::vector<Json> bag;
    for (int i = 0; i < n; ++i) bag.push_back(piece(100 + i, templates[i % 7]));
    return bag;
}

// Shared set-up and readers for the tests below. The readers return raw pointers into the live
// node tree, so a result must not be used once its screen has closed or its grid has been drawn
// again.
class PackageBagTest : public EquipCardFixture {
protected:
    // gtest builds a new fixture for each test, and the destructor destroys the soul handler's
    // instance, so the global pointer has to be set again here before a test touches souls.
    PackageBagTest() { mora::soulHandler = mora::SoulDataHandler::getInstance(); }
    ~PackageBagTest() override { mora::SoulDataHandler::destroyInstance(); }

    // Puts the role and the equipment bag in place and takes off whatever was worn. One number
    // serves as both the equipment and the soul capacity. Souls and tools are left as they were,
    // so tests that need them set them separately, and no event is passed along, so a screen that
    // is already open has to be told by one.
    static void holdBag(const std::vector<Json>& bag, int capacity = 40) {
        apply({FS::change("role", {{"roleId", 7},
                                   {"occupation", 1},
                                   {"level", 30},
                                   {"packageCapacity", capacity},
                                   {"soulCapacity", capacity},
                                   {"gem", 1000}}),
               FS::change("equipBag", Json(bag)), FS::change("wearEquip", Json::array())});
    }
    static void holdSouls(const std::vector<Json>& souls) {
        apply({FS::change("soulBag", Json(souls))});
    }

    // The local reference ends with this function, so from then on the layer lives by the host
    // holding it. The step gives the new layer one frame before a test reads it.
    template <class T>
    T* open() {
        auto layer = T::create();
        host->addChild(layer.get());
        app.step();
        return layer.get();
    }
    // The screen of that kind on the host; null when none.
    template <class T>
    T* onHost() const {
        for (const auto& child : host->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }
    // Looks at direct children and no deeper. A panel, card or dialog is therefore found only if
    // it was added straight to the screen passed in.
    template <class T>
    static T* childOf(engine::Node* parent) {
        for (const auto& child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }
    // onHost stops at the first match and so cannot tell one tab from two stacked tabs of the same
    // kind; this counts them.
    template <class T>
    int countOnHost() const {
        int n = 0;
        for (const auto& child : host->getChildren())
            if (dynamic_cast<T*>(child.get())) ++n;
        return n;
    }
    // A failed ASSERT in a helper returns from the helper alone, so the test itself runs on after
    // a missed tap. The printed name tells which tap it was.
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(app.tapIn(root, name)) << name;
        app.step();
    }
    // Raises the event on the client alone, with no change to the data. What a screen shows
    // afterwards is what it re-read from the store as it stood.
    void dispatch(const std::string& event) {
        engine::Director::getInstance()->getEventDispatcher().dispatchCustom(event);
        app.step();
    }
    // A missing node and a node of another type both give a null cast. That records a failure and
    // returns an empty string, so the test goes on to its other checks.
    static std::string text(engine::Node* under, const std::string& name) {
        auto* t = dynamic_cast<ui::Text*>(under->findDeep(name));
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    static std::string frame(engine::Node* under, const std::string& name) {
        auto* s = dynamic_cast<engine::Sprite*>(under->findDeep(name));
        EXPECT_TRUE(s) << name;
        return s ? s->getDisplayFrameName() : "";
    }
    // The grid's cells in the order they were built.
    static std::vector<engine::Node*> cells(ui::ScrollView* area) {
        std::vector<engine::Node*> out;
        for (const auto& child : area->getInnerContainer()->getChildren())
            out.push_back(child.get());
        return out;
    }
    // What a tag means depends on the tab: in the equipment and soul grids it is the index in the
    // bag, in the tools grid it is the toolsId.
    static std::vector<int> tags(ui::ScrollView* area) {
        std::vector<int> out;
        for (engine::Node* cell : cells(area)) out.push_back(cell->getTag());
        return out;
    }
    // Drags the area's content up in steps of 10 until the grid holds more than `built`
    // cells or `limit` has been dragged; gives how far it was scrolled then.
    float dragUntilMore(ui::ScrollView* area, size_t built, float limit, float* before) {
        app.pressAt(engine::test::TestApp::centreOf(area));
        float last = area->getScrolledFromTop();
        for (float moved = 0; moved < limit; moved += 10) {
            // Read before the move, so that when the loop breaks, `last` is the distance at which
            // the grid still lacked the cell and the distance read after the loop is the one that
            // brought it. Together they enclose the point where the cell gets built.
            last = area->getScrolledFromTop();
            app.moveBy(engine::Vec2(0, 10));
            app.step();
            if (cells(area).size() > built) break;
        }
        *before = last;
        // Read before the touch ends and another frame runs, so nothing the area does after the
        // drag can alter the result. The touch is cancelled rather than lifted.
        const float now = area->getScrolledFromTop();
        app.cancel();
        app.step();
        return now;
    }
    // The runs of the capacity dialog's one line.
    static Strings dialogLine(engine::Node* screen) {
        auto* dialog = childOf<mora::TipsBoxLayer>(screen);
        EXPECT_TRUE(dialog);
        Strings out;
        if (!dialog) return out;
        auto lines = dialog->findDeep("Msg_Panel")->getChildren();
        EXPECT_EQ(lines.size(), 1u);
        // Each run stays a string of its own, so a test also checks where the line is split, for
        // instance with the price "50元宝" as a separate run.
        for (const auto& e : dynamic_cast<ui::RichText*>(lines[0].get())->getElements())
            out.push_back(e.text);
        return out;
    }
};

TEST_F(PackageBagTest, AnEmptyBagShowsNoCellAndItsCountAgainstTheCapacity) {
    holdBag({}, 30);
    auto* bag = open<mora::PackageEquipLayer>();
    EXPECT_TRUE(cells(bag->equipScroll()).empty());
    EXPECT_EQ(text(bag, "Size_Label"), "0/30");
    float before = 0;
    // Even a drag must not bring a cell out of an empty bag. `before` is there because the helper
    // writes through it; its value is not used.
    dragUntilMore(bag->equipScroll(), 0, 100, &before);
    EXPECT_TRUE(cells(bag->equipScroll()).empty());
}

TEST_F(PackageBagTest, SixteenPiecesShowFifteenAndTheSixteenthComesWithTheScrollThatNeedsIt) {
    holdBag(whitePieces(16));
    auto* bag = open<mora::PackageEquipLayer>();
    ui::ScrollView* area = bag->equipScroll();
    EXPECT_EQ(text(bag, "Size_Label"), "16/40");
    ASSERT_EQ(cells(area).size(), 15u);
    // The content is sized for the whole bag although 15 cells are built: 16 pieces in three
    // columns need 6 rows of 180, which is 1080.
    EXPECT_EQ(area->getInnerContainerSize(), engine::Size(1000, 6 * 180));
    // Three columns at the left, the middle and the right, rows 180 apart from the top.
    auto list = cells(area);
    // y grows upwards, so places are measured down from the content height. Cell k sits at column
    // k % 3 (x 0, 380 or 760) and at y = top - 160 - 180 * (k / 3). Cell 5 is row 1, column 2: x
    // 760, y 1080 - 340 = 740.
    const float top = 1080;
    EXPECT_EQ(list[0]->getPosition(), engine::Vec2(0, top - 160));
    EXPECT_EQ(list[1]->getPosition(), engine::Vec2(380, top - 160));
    EXPECT_EQ(list[5]->getPosition(), engine::Vec2(760, top - 340));
    EXPECT_EQ(list[14]->getPosition(), engine::Vec2(760, top - 160 - 4 * 180));
    EXPECT_EQ(tags(area)[14], 14);

    // Row 5 starts 900 below the top: it comes once the visible bottom (540 plus the
    // distance scrolled) is less than a row above it.
    float before = 0;
    // The threshold is 900 - 540 - 180 = 180 scrolled. The drag goes in steps, so the test
    // encloses that value: at most 180 just before the cell came, more than 180 once it was there.
    const float at = dragUntilMore(area, 15, 400, &before);
    ASSERT_EQ(cells(area).size(), 16u);
    EXPECT_LE(before, 180);
    EXPECT_GT(at, 180);
    EXPECT_EQ(cells(area)[15]->getPosition(), engine::Vec2(0, top - 160 - 5 * 180));
    EXPECT_EQ(cells(area)[15]->getTag(), 15);
}

TEST_F(PackageBagTest, ARegionFilterShowsItsPiecesAndUpdateEquipShowsTheWholeBagAgain) {
    // Two weapons among 40 pieces: the bag's first piece and one at index 37.
    std::vector<Json> bag = whitePieces(40);
    // Removes the six weapons that the cycle put in, so that the two set next are the only ones.
    // Index 37 gets 2111, a green weapon, which gives 39 white and 1 green.
    for (Json& p : bag)
        if (p.at("equipId") == 2011) p["equipId"] = 2020;
    bag[0]["equipId"] = 2011;
    bag[37]["equipId"] = 2111;
    holdBag(bag, 60);
    auto* screen = open<mora::PackageEquipLayer>();
    tapIn(screen, "Filter_Button");
    auto* panel = childOf<mora::FilterLayer>(screen);
    ASSERT_TRUE(panel);
    EXPECT_EQ(text(panel, "Weapon_Label"), "X2");
    EXPECT_EQ(text(panel, "All_Label"), "X40");
    EXPECT_EQ(text(panel, "White_Label"), "X39");
    EXPECT_EQ(text(panel, "Green_Label"), "X1");
    EXPECT_EQ(text(panel, "Gold_Label"), "X0");
    tapIn(panel, "Weapon_Button");
    EXPECT_FALSE(childOf<mora::FilterLayer>(screen));
    EXPECT_EQ(screen->filterType(), mora::FilterType::REGION);
    // The tags stay the indexes in the whole bag, 0 and 37, and are not renumbered to 0 and 1. The
    // size label likewise goes on counting all 40 pieces and not the two shown.
    EXPECT_EQ(tags(screen->equipScroll()), (std::vector<int>{0, 37}));
    EXPECT_EQ(text(screen, "Size_Label"), "40/60");
    float before = 0;
    // Scrolling builds cells lazily, so this checks that a later pass does not fill up the
    // filtered grid with pieces the filter left out.
    dragUntilMore(screen->equipScroll(), 2, 200, &before);
    EXPECT_EQ(cells(screen->equipScroll()).size(), 2u);

    // The card's call keeps the filter; any bag change drops it.
    screen->updateFliter();
    app.step();
    EXPECT_EQ(tags(screen->equipScroll()), (std::vector<int>{0, 37}));
    dispatch("Update_Equip");
    EXPECT_EQ(screen->filterType(), mora::FilterType::NO_FLITER);
    // The full bag of 40 is back, but only its first 15 cells are built, as on opening.
    EXPECT_EQ(cells(screen->equipScroll()).size(), 15u);

    // A colour, and the panel's back and close buttons, which filter nothing.
    tapIn(screen, "Filter_Button");
    tapIn(childOf<mora::FilterLayer>(screen), "Green_Button");
    EXPECT_EQ(tags(screen->equipScroll()), (std::vector<int>{37}));
    // The green filter is still on when the panel is opened again. An unchanged {37} shows that
    // leaving the panel keeps the current choice and does not go back to the whole bag.
    for (const char* button : {"Back_Button", "Close_Button"}) {
        tapIn(screen, "Filter_Button");
        tapIn(childOf<mora::FilterLayer>(screen), button);
        EXPECT_FALSE(childOf<mora::FilterLayer>(screen)) << button;
        EXPECT_EQ(tags(screen->equipScroll()), (std::vector<int>{37})) << button;
    }
}

TEST_F(PackageBagTest, TheCardWearingFromAFilteredBagShowsTheSameFilterFromTheTop) {
    holdBag({piece(11, 2011), piece(12, 2030), piece(13, 2111)});
    auto* screen = open<mora::PackageEquipLayer>();
    screen->filter(mora::FilterType::REGION, mora::RegionType::WEAPON, true);
    app.step();
    ASSERT_EQ(tags(screen->equipScroll()), (std::vector<int>{0, 2}));
    // Cell names count the places shown, while tags count the bag. Equip_Cell_1 is the second cell
    // shown, which has tag 2 and is the piece with server id 13.
    tapIn(screen->equipScroll(), "Equip_Cell_1");
    auto* card = childOf<mora::EquipTipsLayer>(screen);
    ASSERT_TRUE(card);
    tapIn(card, "Right_Button");
    ASSERT_TRUE(server.lastRequest("setEquipWear"));
    // The piece is worn at once; the filtered grid shows the weapon left in the bag.
    EXPECT_EQ(screen->filterType(), mora::FilterType::REGION);
    // With piece 13 worn, the bag holds 11 and 12. Of these only 11, at index 0, is a weapon. No
    // answer from the server has been applied by this point.
    EXPECT_EQ(tags(screen->equipScroll()), (std::vector<int>{0}));
    EXPECT_EQ(screen->equipScroll()->getScrolledFromTop(), 0);
}

TEST_F(PackageBagTest, AnArtifactFromStrengthenFifteenShowsItsClassAndAPlainPieceItsLevel) {
    // The two pieces of template 2311 stand on either side of the limit: at +15 the name gains the
    // 【圣】 lead, at +14 it does not. The colour frame is 06.png for both, so it does not hang on
    // the strengthen level.
    holdBag({piece(11, 2311, 0, 15), piece(12, 2111, 0, 3), piece(13, 2311, 0, 14)});
    auto* screen = open<mora::PackageEquipLayer>();
    auto list = cells(screen->equipScroll());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(frame(list[0], "Color_Sprite"), "06.png");
    EXPECT_EQ(text(list[0], "Name_Label"), "【圣】赤金剑+15");
    EXPECT_EQ(dynamic_cast<ui::Text*>(list[0]->findDeep("Name_Label"))->getTextColor(),
              *mora::colorType(6));
    EXPECT_EQ(frame(list[1], "Color_Sprite"), "02.png");
    EXPECT_EQ(text(list[1], "Name_Label"), "精铁剑+3");
    EXPECT_EQ(dynamic_cast<ui::Text*>(list[1]->findDeep("Name_Label"))->getTextColor(),
              *mora::colorType(2));
    EXPECT_EQ(frame(list[2], "Color_Sprite"), "06.png");
    EXPECT_EQ(text(list[2], "Name_Label"), "赤金剑+14");
    EXPECT_EQ(text(list[1], "Region_Label"), "位置：武器");
}

TEST_F(PackageBagTest, ALockToggledTwiceSendsOneThenZeroAndChangesNothingHere) {
    holdBag({piece(11, 2011)});
    auto* screen = open<mora::PackageEquipLayer>();
    auto* box =
        dynamic_cast<ui::CheckBox*>(cells(screen->equipScroll())[0]->findDeep("Lock_Check"));
    ASSERT_TRUE(box);
    // The box is its own search root here, so the tap lands on this cell's lock. Each tap flips
    // the box at once, without waiting for the server.
    tapIn(box, "Lock_Check");
    EXPECT_TRUE(box->isSelected());
    tapIn(box, "Lock_Check");
    EXPECT_FALSE(box->isSelected());
    auto sent = server.requestsOf("setEquipLocked");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].args, (Json{{"serverId", 11}, {"locked", 1}}));
    EXPECT_EQ(sent[1].args, (Json{{"serverId", 11}, {"locked", 0}}));
    // The stored lock stays 0 through both taps because no answer is applied. The 1 and then 0
    // that were sent therefore follow the box and not the stored value.
    EXPECT_EQ(mora::GlobalData::getInstance()->getEquipItem(0)->getLocked(), 0);
    // A tap on the lock must not count as a tap on the cell under it, which would open the piece's
    // card.
    EXPECT_FALSE(childOf<mora::EquipTipsLayer>(screen));
}

TEST_F(PackageBagTest, SellingAColourSendsAtOnceAlsoWithNothingOfIt) {
    holdBag({piece(11, 2011), piece(12, 2030), piece(13, 2111)});
    auto* screen = open<mora::PackageEquipLayer>();
    tapIn(screen, "AllSale_Button");
    auto* panel = childOf<mora::AllSaleLayer>(screen);
    ASSERT_TRUE(panel);
    EXPECT_EQ(text(panel, "White_Label"), "X2");
    EXPECT_EQ(text(panel, "Green_Label"), "X1");
    EXPECT_EQ(text(panel, "Gold_Label"), "X0");
    // The label says X0 for gold, yet the tap still sends the request with colour 5 and closes the
    // panel. No confirmation comes between.
    tapIn(panel, "SaleGold_Button");
    EXPECT_FALSE(childOf<mora::AllSaleLayer>(screen));
    auto sent = server.requestsOf("setEquipSellForColor");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args, (Json{{"color", 5}}));
    // The grid waits for the answer.
    EXPECT_EQ(cells(screen->equipScroll()).size(), 3u);
    // The answer brings the new bag together with Update_Equip. Only then do the grid and the
    // count drop from three pieces to one.
    apply({FS::change("equipBag", Json::array({piece(13, 2111)}))}, {FS::event("Update_Equip")});
    EXPECT_EQ(cells(screen->equipScroll()).size(), 1u);
    EXPECT_EQ(text(screen, "Size_Label"), "1/40");

    for (const char* button : {"Back_Button", "Close_Button"}) {
        tapIn(screen, "AllSale_Button");
        tapIn(childOf<mora::AllSaleLayer>(screen), button);
        EXPECT_FALSE(childOf<mora::AllSaleLayer>(screen)) << button;
    }
    // Still the one request from the gold sale: leaving by either button sells nothing.
    EXPECT_EQ(server.requestsOf("setEquipSellForColor").size(), 1u);
}

TEST_F(PackageBagTest, TheCapacityDialogPricesByCapacityAndAlwaysSends) {
    // The capacities lie on both sides of each change: 140 costs 50 and 150 costs 100, then 240
    // can still grow to 250 while 250 gets the line saying that the bag is full. Each expansion
    // adds 10.
    struct Case {
        int capacity;
        Strings line;
    } cases[] = {
        {140, {"是否消耗", "50元宝", "扩展到", "150", "容量?"}},
        {150, {"是否消耗", "100元宝", "扩展到", "160", "容量?"}},
        {240, {"是否消耗", "100元宝", "扩展到", "250", "容量?"}},
        {250, {"背包已达最大容量"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        // Each case expects exactly one request of each kind, so those of the case before have to
        // go first.
        server.clearRequests();
        holdBag({}, c.capacity);
        apply({FS::change("soulBag", Json::array())});
        auto* equip = open<mora::PackageEquipLayer>();
        tapIn(equip, "Capacity_Button");
        EXPECT_EQ(dialogLine(equip), c.line);
        tapIn(childOf<mora::TipsBoxLayer>(equip), "Enter_Button");
        EXPECT_FALSE(childOf<mora::TipsBoxLayer>(equip));
        // This holds for capacity 250 too: the dialog then only reports the maximum, but its Enter
        // button sends the request all the same.
        EXPECT_EQ(server.requestsOf("expandPackage").size(), 1u);
        equip->close();

        // The soul tab runs through the same prices and lines. It differs in the request it sends,
        // expandSoulPackage in place of expandPackage.
        auto* souls = open<mora::PackageSoulLayer>();
        tapIn(souls, "Capacity_Button");
        EXPECT_EQ(dialogLine(souls), c.line);
        tapIn(childOf<mora::TipsBoxLayer>(souls), "Enter_Button");
        EXPECT_EQ(server.requestsOf("expandSoulPackage").size(), 1u);
        souls->close();
        app.step();
    }
}

TEST_F(PackageBagTest, LeavingByAnyButtonKeepsTheListenersOfOtherScreens) {
    // The callbacks hold a reference to this counter. It is declared before the list so that it
    // outlives it.
    int heard = 0;
    mora::ListenerList others;
    others.add("Update_Equip", [&heard] { ++heard; });
    others.add("Get_Item_Msg", [&heard] { ++heard; });
    for (const char* button : {"Back_Button", "Tools_Button", "Soul_Button"}) {
        SCOPED_TRACE(button);
        heard = 0;
        holdBag({piece(11, 2011)});
        auto* screen = open<mora::PackageEquipLayer>();
        tapIn(screen, button);
        EXPECT_FALSE(onHost<mora::PackageEquipLayer>());
        dispatch("Update_Equip");
        dispatch("Get_Item_Msg");
        // One call for each of the two events. A screen that removed listeners by event name on
        // leaving, instead of its own alone, would silence these as well and leave the count at 0.
        EXPECT_EQ(heard, 2);
        // Back_Button opens no tab, the other two open one. Whatever was opened is closed here, so
        // the next button starts from an empty host.
        if (auto* tools = onHost<mora::PackageToolsLayer>()) tools->close();
        if (auto* souls = onHost<mora::PackageSoulLayer>()) souls->close();
        app.step();
    }
}

TEST_F(PackageBagTest, TabsReplaceEachOtherAndOneCompoundGivesOneToast) {
    holdBag({});
    holdSouls({soul(31, 801)});
    apply({FS::change("tools", Json::array({stack(1071, 30)}))});
    open<mora::PackageToolsLayer>();
    tapIn(onHost<mora::PackageToolsLayer>(), "Soul_Button");
    ASSERT_TRUE(onHost<mora::PackageSoulLayer>());
    EXPECT_FALSE(onHost<mora::PackageToolsLayer>());
    // By the end of this walk the tools tab has been opened three times and the soul and equipment
    // tabs once each. Any tab that left its listener behind would add a toast of its own to the
    // message below.
    tapIn(onHost<mora::PackageSoulLayer>(), "Tools_Button");
    tapIn(onHost<mora::PackageToolsLayer>(), "Equip_Button");
    tapIn(onHost<mora::PackageEquipLayer>(), "Tools_Button");
    EXPECT_EQ(countOnHost<mora::PackageToolsLayer>(), 1);
    EXPECT_FALSE(onHost<mora::PackageSoulLayer>());
    EXPECT_FALSE(onHost<mora::PackageEquipLayer>());

    // In "5#32|1" the soul is given by its server id 32 and the count is 1. The name can only be
    // looked up in the soul bag, so the bag with soul 32 in it has to come along with the message.
    apply(
        {FS::change("soulBag", Json::array({soul(31, 801), soul(32, 801)})),
         FS::change("tools", Json::array({stack(1071, 20)}))},
        {FS::event("Get_Item_Msg", "5#32|1"), FS::event("Update_Tools"), FS::event("Update_Soul")});
    EXPECT_EQ(tips(), (Strings{"合成成功，获得狮龙王*1"}));
}

TEST_F(PackageBagTest, ToastsNeedAKnownItemAndACount) {
    holdBag({});
    holdSouls({soul(31, 801)});
    apply({FS::change("tools", Json::array({stack(1020, 3)}))});
    auto* souls = open<mora::PackageSoulLayer>();
    // In turn: empty, without the separators, an item id the table lacks, a count of zero, a soul
    // whose server id is not in the bag, and a missing count. None may give a toast.
    for (const char* message : {"", "garbage", "1#99999|1", "1#1020|0", "5#77|1", "1#1020|"})
        apply({}, {FS::event("Get_Item_Msg", message)});
    EXPECT_TRUE(tips().empty());
    apply({}, {FS::event("Get_Item_Msg", "1#1020|3")});
    EXPECT_EQ(tips(), (Strings{"获得黑铁矿石*3"}));
    souls->close();
    app.step();

    // The tools bag says the same with its own lead, the name a run of its own.
    apply({FS::change("soulBag", Json::array({soul(31, 801)}))});
    open<mora::PackageToolsLayer>();
    apply({}, {FS::event("Get_Item_Msg", "5#31|1")});
    // The list still holds the toast from the soul tab, so the new one is at index 1. The name
    // sits in the middle run, between the lead and the count.
    auto shown = mora::test::shownToasts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].runs.size(), 3u);
    EXPECT_EQ(shown[1].runs[1].text, "狮龙王");
}

TEST_F(PackageBagTest, TheToolsGridShowsOnlyShownStacksAndIsSizedForEveryRecord) {
    // A table with items the bag never shows, installed as an update would be.
    const std::string dir = app.dataDir() + "/download/";
    std::filesystem::create_directories(dir + "res/config");
    Json rows = Json::array(), hidden = Json::array();
    // Only id, name, quality and display differ between the rows; the other columns are filled so
    // that each row is complete. display 0 keeps an item out of the grid, 1 shows it.
    auto row = [](int id, const char* name, int quality, int display) {
        return Json{{"id", id},           {"name", name}, {"description", ""}, {"quality", quality},
                    {"type", 1},          {"detail", 0},  {"contents", ""},    {"level", 1},
                    {"display", display}, {"price", 0}};
    };
    for (int i = 0; i < 12; ++i) {
        rows.push_back(row(5000 + i, "暗", 1, 0));
        hidden.push_back(stack(5000 + i, 2));
    }
    rows.push_back(row(5100, "明石", 3, 1));
    rows.push_back(row(5101, "金石", 5, 1));
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the search path is added and the tables are read.
    std::ofstream(dir + "res/config/tools.json") << rows.dump();
    engine::FileUtils::getInstance()->addSearchPath(dir, true);
    // The store reads its tables when it is made.
    mora::GlobalData::destroyInstance();
    // Has to follow the destroyInstance above: the store made afresh holds none of the role or bag
    // data set before it.
    holdBag({});
    apply({FS::change("tools", hidden)});
    ASSERT_EQ(mora::GlobalData::getInstance()->getToolsItemCount(), 12);
    auto* screen = open<mora::PackageToolsLayer>();
    EXPECT_TRUE(cells(screen->toolsScroll()).empty());
    // Twelve records in three columns make 4 rows of 180, so the height counts hidden stacks too,
    // even though no cell is built.
    EXPECT_EQ(screen->toolsScroll()->getInnerContainerSize().height, 4 * 180);

    apply({FS::change("tools", Json::array({stack(5000, 1), stack(5100, 4), stack(5001, 1),
                                            stack(5101, 1), stack(5002, 1)}))},
          {FS::event("Update_Tools")});
    auto list = cells(screen->toolsScroll());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(tags(screen->toolsScroll()), (std::vector<int>{5100, 5101}));
    // Shown stacks take the places in order, the hidden ones left out.
    const float top = screen->toolsScroll()->getInnerContainerSize().height;
    EXPECT_EQ(list[0]->getPosition(), engine::Vec2(0, top - 160));
    // Stack 5101 is the fourth record but the second one shown, so it takes the second place in
    // the first row. Tools_Cell_1, tapped below, is named by that place as well.
    EXPECT_EQ(list[1]->getPosition(), engine::Vec2(380, top - 160));
    EXPECT_EQ(text(list[0], "Name_Label"), "明石");
    EXPECT_EQ(text(list[0], "Number_Label"), "数量：4");
    EXPECT_EQ(frame(list[0], "Color_Sprite"), "03.png");
    EXPECT_EQ(frame(list[1], "Tools_Sprite"), "5101.png");
    EXPECT_EQ(dynamic_cast<ui::Text*>(list[1]->findDeep("Name_Label"))->getTextColor(),
              *mora::colorType(5));

    tapIn(screen->toolsScroll(), "Tools_Cell_1");
    auto* card = childOf<mora::ToolsTipsLayer>(screen);
    ASSERT_TRUE(card);
    EXPECT_EQ(text(card, "Name_Label"), "金石");
}

TEST_F(PackageBagTest, SixteenSoulsShowFifteenAndTheLastComesWithTheScroll) {
    holdBag({}, 40);
    std::vector<Json> souls;
    // The ids run 801 to 804 and start over, all at level 3. Soul 1 alone, an 802, has a
    // soulGrade, which gives its name the "+2" that soul 0 lacks.
    for (int i = 0; i < 16; ++i) souls.push_back(soul(200 + i, 801 + i % 4, 3, i == 1 ? 2 : 0));
    holdSouls(souls);
    auto* screen = open<mora::PackageSoulLayer>();
    ui::ScrollView* area = screen->equipScroll();
    EXPECT_EQ(text(screen, "Size_Label"), "16/40");
    ASSERT_EQ(cells(area).size(), 15u);
    auto list = cells(area);
    EXPECT_EQ(text(list[0], "Name_Label"), "狮龙王");
    EXPECT_EQ(text(list[1], "Name_Label"), "火焰神+2");
    EXPECT_EQ(text(list[1], "Grade_Label"), "阶位：2");
    EXPECT_EQ(text(list[1], "Top_Grade_Label"), "2");
    EXPECT_EQ(text(list[1], "Level_Label"), "Lv3");
    EXPECT_EQ(frame(list[1], "Color_Sprite"), "02.png");
    EXPECT_EQ(frame(list[1], "Soul_Sprite"), "802.png");
    // Cell 4 is row 1, column 1: x 380 and y 1080 - 160 - 180 = 740, the same layout as the
    // equipment grid.
    EXPECT_EQ(list[4]->getPosition(), engine::Vec2(380, 1080 - 340));
    // A tap on a soul opens its card over the tab.
    tapIn(area, "Soul_Cell_0");
    ASSERT_TRUE(childOf<mora::SoulTipsLayer>(screen));
    tapIn(childOf<mora::SoulTipsLayer>(screen), "Back_Button");
    // The one child left is the tab's own content, so closing the card leaves nothing behind on
    // the screen.
    EXPECT_EQ(screen->getChildrenCount(), 1u);

    float before = 0;
    const float at = dragUntilMore(area, 15, 400, &before);
    ASSERT_EQ(cells(area).size(), 16u);
    // Sixteen souls give the same 6 rows and the same threshold of 180 as sixteen pieces of
    // equipment.
    EXPECT_LE(before, 180);
    EXPECT_GT(at, 180);

    // Every change of the soul bag draws it again from the top.
    holdSouls({soul(300, 803)});
    dispatch("Update_Soul");
    // `area` was taken before the redraw and is read again here, so a redraw has to keep the
    // scroll view and replace only its cells. The drag above had left it more than 180 down; it
    // must be back at 0.
    EXPECT_EQ(tags(area), (std::vector<int>{0}));
    EXPECT_EQ(text(screen, "Size_Label"), "1/40");
    EXPECT_EQ(area->getScrolledFromTop(), 0);
}

TEST_F(PackageBagTest, TwoResolvesInFlightBothReReadTheGradeAskedLast) {
    holdBag({});
    holdSouls({soul(1, 802), soul(2, 802), soul(3, 803), soul(4, 804)});
    auto* screen = open<mora::PackageSoulLayer>();
    tapIn(screen, "AllResolve_Button");
    auto* panel = childOf<mora::AllResolveLayer>(screen);
    ASSERT_TRUE(panel);
    // Every grade box has a label called Count_Label, so the search starts inside the box of the
    // wanted grade. Each call reads the text again, which lets the same lambda serve before and
    // after an answer.
    auto count = [&](int grade) {
        return text(panel->findDeep("Grade_Box_" + std::to_string(grade)), "Count_Label");
    };
    EXPECT_EQ((Strings{count(1), count(2), count(3), count(4)}), (Strings{"X0", "X2", "X1", "X1"}));
    tapIn(panel->findDeep("Grade_Box_2"), "Resolve_Button");
    tapIn(panel->findDeep("Grade_Box_3"), "Resolve_Button");
    auto sent = server.requestsOf("soulAllResolve");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].args, (Json{{"grade", 2}}));
    EXPECT_EQ(sent[1].args, (Json{{"grade", 3}}));

    apply({FS::change("soulBag", Json::array({soul(3, 803), soul(4, 804)}))},
          {FS::event("Soul_All_Resolve"), FS::event("Update_Soul")});
    // Grade 3 was asked last, so this first answer re-reads box 3, whose soul 803 is still in the
    // bag. Box 2 keeps the X2 it showed before, although both 802 souls are gone.
    EXPECT_EQ((Strings{count(2), count(3)}), (Strings{"X2", "X1"}));
    apply({FS::change("soulBag", Json::array({soul(4, 804)}))},
          {FS::event("Soul_All_Resolve"), FS::event("Update_Soul")});
    // The second answer re-reads box 3 again and now finds no 803, so it drops to X0. Box 2 is
    // still not re-read.
    EXPECT_EQ((Strings{count(2), count(3)}), (Strings{"X2", "X0"}));
    EXPECT_EQ(tips(), (Strings{"分解成功", "分解成功"}));
    // The grid behind the panel follows Update_Soul and shows the bag as it is: one soul left, at
    // index 0.
    EXPECT_EQ(tags(screen->equipScroll()), (std::vector<int>{0}));
}

TEST_F(PackageBagTest, ASoulCellOpensTheBagsSoulCardOnTheTab) {
    holdBag({});
    holdSouls({soul(1, 801), soul(2, 803, 7, 2)});
    auto* screen = open<mora::PackageSoulLayer>();
    tapIn(screen, "Soul_Cell_1");
    auto* card = childOf<mora::SoulTipsLayer>(screen);
    ASSERT_TRUE(card);
    // The two numbers come from different places: "+2" is the soulGrade in the record, while the 3
    // in the next label belongs to soul 803 itself.
    EXPECT_EQ(text(card, "EquipName_Label"), "牛魔霸主+2");
    EXPECT_EQ(text(card, "Job_Label"), "阶位：3阶");
    EXPECT_EQ(frame(card, "LeftBtn_Title"), "soul_btnsprite_rebuild.png");
    // On this card the right button resolves the soul, and the request goes out on the tap with
    // the soul's server id. On the equipment card above, the same name is the button that wears
    // the piece.
    tapIn(card, "Right_Button");
    ASSERT_EQ(server.requestsOf("soulResolve").size(), 1u);
    EXPECT_EQ(server.requestsOf("soulResolve")[0].args, (Json{{"serverId", 2}}));
}

TEST_F(PackageBagTest, AResolvePanelReopenedToastsOnce) {
    holdBag({});
    holdSouls({soul(1, 801)});
    auto* screen = open<mora::PackageSoulLayer>();
    tapIn(screen, "AllResolve_Button");
    // Closing the first panel must take its listener with it. Otherwise Soul_All_Resolve would
    // reach two panels and the list of tips below would hold two entries.
    tapIn(childOf<mora::AllResolveLayer>(screen), "Close_Button");
    EXPECT_FALSE(childOf<mora::AllResolveLayer>(screen));
    tapIn(screen, "AllResolve_Button");
    tapIn(childOf<mora::AllResolveLayer>(screen)->findDeep("Grade_Box_1"), "Resolve_Button");
    apply({FS::change("soulBag", Json::array())},
          {FS::event("Soul_All_Resolve"), FS::event("Update_Soul")});
    EXPECT_EQ(tips(), (Strings{"分解成功"}));
    EXPECT_EQ(text(childOf<mora::AllResolveLayer>(screen)->findDeep("Grade_Box_1"), "Count_Label"),
              "X0");
    tapIn(childOf<mora::AllResolveLayer>(screen), "Back_Button");
    EXPECT_FALSE(childOf<mora::AllResolveLayer>(screen));
}

// The grid alone: a view position that holds nothing ends the pass, and the passes after it
// build nothing either.
TEST_F(PackageBagTest, AGridPassStopsAtThePositionWithoutACell) {
    auto area = ui::ScrollView::create();
    // Rows of 180 in a view 540 high would let a first pass build 15 cells, as in the tabs. The
    // stop after 4 is therefore due to the null cell and not to the edge of the view.
    area->setContentSize(engine::Size(1000, 540));
    host->addChild(area.get());
    int asked = 0;
    // The grid takes a raw pointer to the area, and the callback a reference to `asked`. Both are
    // declared earlier and so outlive it.
    mora::BagGrid grid(area.get(), [&asked](int k) -> engine::RefPtr<engine::Node> {
        ++asked;
        if (k >= 4) return nullptr;
        return mora::BagGrid::cellButton("Test", k);
    });
    grid.rebuild(30, true);
    EXPECT_EQ(grid.builtCount(), 4);
    // Positions 0 to 3 give cells and position 4 gives null, which makes five calls. Positions 5
    // to 29 are not asked for.
    EXPECT_EQ(asked, 5);
    // Thirty positions make content 1800 high, so the jump brings rows into view that would
    // normally be built. The count has to stay at 4.
    area->jumpToBottom();
    EXPECT_EQ(grid.builtCount(), 4);
    EXPECT_EQ(cells(area.get()).size(), 4u);
}

}  // namespace
}  // namespace equiptest
