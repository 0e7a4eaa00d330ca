// Screenshots of the item screens (character screen, equipment and tools cards, strengthen,
// rank-up and luck, the bags and their panels, the item panels, the mall and the tripod),
// each in a fixed state on a bare scene, for looking the art over beside the first wave's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SpriteFrameCache.h"
#include "native/store/GlobalData.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/game/package/PackageSoulLayer.h"
#include "src/game/package/PackageToolsLayer.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/game/package/ToolsGetPreviewLayer.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/game/shop/ArtifactTipsLayer.h"
#include "src/game/shop/test/MallFixture.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/game/strengthen/StrengthenLayer.h"
#include "src/game/tripod/MeltingLayer.h"
#include "src/game/tripod/SmeltingLayer.h"
#include "src/game/tripod/SwallowLayer.h"
#include "src/moraDefine.h"
#include "src/moraFilename.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/RoleViewFixture.h"
#include "tests/screens/ArtShot.h"
#include "tests/support/ChildOf.h"

namespace equiptest {
namespace {

using engine::test::childOf;
namespace Mode = mora::EquipTipsMode;
namespace Slot = mora::WearRegion;

// Builds the tools rows from id and count pairs, in the order given and without merging repeated
// ids. Starting from Json::array() makes an empty list come out as an empty array and not as null.
Json stacks(std::initializer_list<std::pair<int, int>> held) {
    Json out = Json::array();
    for (const auto& [id, count] : held) out.push_back({{"toolsId", id}, {"quantity", count}});
    return out;
}

// A soul lying in the bag: slot 0 and no experience. The server id names this one soul, while the
// soul id names its kind.
Json soul(int serverId, int soulId, int level, int grade) {
    return {{"serverId", serverId}, {"soulId", soulId}, {"slot", 0},
            {"level", level},       {"exp", 0},         {"soulGrade", grade}};
}

// Neighbouring level bands of one kind side by side, each colour of the card's table, the
// rank-up line of artifacts, some strengthened and one locked: what the grid must tell apart.
std::vector<Json> variedBag() {
    // Twenty-eight templates, which get the server ids 100 to 127, clear of the worn pieces 1 to 8
    // in dressed().
    const int ids[] = {2011,  12111, 22211, 32311, 42411, 52511, 2611,  2711,  2811,  2911,
                       2020,  2130,  2240,  2350,  2460,  2570,  12030, 22040, 32050, 42060,
                       52070, 2012,  2113,  2212,  2313,  2412,  2513,  2612};
    std::vector<Json> bag;
    int serverId = 100;
    for (int id : ids) {
        // The strengthening cycles through 0, 3, 6 and 9 with the server id: 100 gives 0, 101
        // gives 3, 103 gives 9, and 104 starts again at 0.
        bag.push_back(piece(serverId, id, 0, (serverId % 4) * 3));
        ++serverId;
    }
    // The fourth piece, server id 103 and template 32311, is both locked and at +9, so the two
    // marks appear together on one cell.
    bag[3]["locked"] = 1;
    return bag;
}

// Screens are put on the fixture's bare host, without a hub. A test first sets the state with
// dressed() or hold(), then adds or opens a screen, taps into it and calls shot(). The constructor
// prepares the soul handler and sprite frames that the screens expect to find.
class ItemShots : public RoleViewFixture {
protected:
    ItemShots() {
        // The global pointer is set by hand, since no loading scene runs here. The destructor
        // drops the instance, and the next test's constructor sets the pointer again.
        mora::soulHandler = mora::SoulDataHandler::getInstance();
        // What the loading scene leaves in the caches before any of these screens opens.
        auto* frames = engine::SpriteFrameCache::getInstance();
        // Each base name stands for a pair of files, the .plist with the frames and the .png with
        // the picture.
        for (std::string_view base : mora::fileNamePng)
            frames->addSpriteFramesWithFile(std::string(base) + ".plist",
                                            std::string(base) + ".png");
    }
    // This body runs before the members and the base fixture are torn down. Without it the soul
    // data of one test would carry over into the next.
    ~ItemShots() override { mora::SoulDataHandler::destroyInstance(); }

    // The step comes first so that whatever the last tap or data change did is laid out before the
    // frame is saved.
    void shot(const std::string& name) {
        app.step();
        artshots::save(render, name);
    }
    // A level-45 warrior wearing a strengthened set and an artifact sword at +15, with a bag
    // of every band and the stones, oils and chests the screens show counts of.
    void dressed() {
        // The worn set fills eight slots and leaves the right ring free on purpose: the character
        // screen test taps that empty slot to get the list of rings that fit.
        hold(role({{"level", 45},
                   {"gold", 123456},
                   {"gem", 880},
                   {"packageCapacity", 60},
                   {"soulCapacity", 40},
                   {"luck", 3}}),
             variedBag(),
             {piece(1, 2411, Slot::WEAPON, 15), piece(2, 2320, Slot::BREASTPLATE, 6),
              piece(3, 42230, Slot::HELMET, 3), piece(4, 2440, Slot::SHOE, 9),
              piece(5, 52350, Slot::NECKLACE, 0), piece(6, 2260, Slot::LWRIST, 12),
              piece(7, 2370, Slot::LRING, 1), piece(8, 32160, Slot::RWRIST, 4)});
        // Tools 1013 and 1026 are the ones the tools card test opens, so they must stay in this
        // list.
        apply({FS::change("tools", stacks({{1019, 12},
                                           {1020, 35},
                                           {1021, 80},
                                           {1022, 6},
                                           {1023, 5},
                                           {1024, 2},
                                           {1026, 4},
                                           {1027, 1},
                                           {1013, 3},
                                           {1014, 3},
                                           {1017, 1},
                                           {1031, 2},
                                           {1071, 30},
                                           {1075, 8},
                                           {1100, 1}}))});
        // One soul for each grade from 0 to 5, so all six grades appear side by side.
        apply({FS::change("soulBag", Json::array({soul(1, 801, 1, 0), soul(2, 802, 3, 1),
                                                  soul(3, 803, 5, 2), soul(4, 804, 2, 3),
                                                  soul(5, 805, 8, 4), soul(6, 806, 10, 5)}))});
    }
    // The parameter's reference ends when this returns, so the raw pointer is good only while the
    // host, or a RefPtr of the caller, keeps the layer. Do not use it after removeFromParent()
    // unless such a RefPtr exists.
    template <class T>
    T* add(engine::RefPtr<T> layer) {
        host->addChild(layer.get());
        app.step();
        return layer.get();
    }
    // The root is checked first, so a screen that did not open fails here and not inside the
    // search. As with any assert in a helper, the test itself carries on.
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(root);
        ASSERT_TRUE(app.tapIn(root, name)) << name;
        app.step();
    }

    // Being a member, it exists before the constructor's body loads the sprite frames.
    engine::test::HeadlessRender render;
};

TEST_F(ItemShots, CharacterScreen) {
    dressed();
    openView();
    shot("21-role-attributes");
    tapView("RRing_Button");  // empty: the rings of the bag are listed
    shot("22-role-fitting-list");
}

TEST_F(ItemShots, EquipmentCardInItsModes) {
    dressed();
    // A bag piece is opened by its position with -1 for the region; a worn one by its region with
    // position 0. Each card is closed before the next, so that openCard() finds the right one.
    open(4, -1, Mode::Package);
    shot("23-card-bag-piece");
    openCard()->close();
    open(0, Slot::WEAPON, Mode::Wear);
    shot("24-card-worn-artifact-15");
    openCard()->close();
    open(0, Slot::HELMET, Mode::WearShowOnly);
    shot("25-card-show-only");
}

TEST_F(ItemShots, StrengthenWithAPreview) {
    dressed();
    // The worn weapon's card leads to the strengthen screen, which lands on the host and not under
    // the card.
    tap(open(0, Slot::WEAPON, Mode::Wear), "Right_Button");
    auto* screen = childOf<mora::StrengthenLayer>(host.get());
    ASSERT_TRUE(screen);
    shot("26-strengthen");
    tapIn(screen, "After_Button");
    shot("27-strengthen-preview");
}

TEST_F(ItemShots, RankUpAndLuck) {
    dressed();
    tap(open(7, -1, Mode::Package), "Left_Button");  // 魔龙剑 ranks up
    shot("28-rank-up");
    // The rank-up screens are hidden, not removed, so they stay alive but out of the luck picture.
    // The character view is added afterwards and is therefore visible.
    for (const auto& child : host->getChildren()) child->setVisible(false);
    openView();
    tapView("Luck_Button");
    tapIn(view, "SuperLuck_Button");
    shot("29-luck");
}

TEST_F(ItemShots, BagTabsAndTheirPanels) {
    dressed();
    auto* equip = add(mora::PackageEquipLayer::create());
    shot("30-bag-equipment");
    tapIn(equip, "Filter_Button");
    shot("31-bag-filter");
    // A new bag is created for the sale picture, so the filter panel opened above cannot show in
    // it.
    equip->removeFromParent();
    equip = add(mora::PackageEquipLayer::create());
    tapIn(equip, "AllSale_Button");
    shot("32-bag-sale");
    equip->removeFromParent();
    auto* tools = add(mora::PackageToolsLayer::create());
    shot("33-bag-tools");
    tools->removeFromParent();
    auto* souls = add(mora::PackageSoulLayer::create());
    shot("34-bag-souls");
    tapIn(souls, "AllResolve_Button");
    shot("35-bag-resolve");
}

TEST_F(ItemShots, ToolsCardInBothModes) {
    dressed();
    auto card = mora::ToolsTipsLayer::create();
    host->addChild(card.get());
    card->createLayerMenu(1013, false);
    shot("36-tools-card");
    card->removeFromParent();
    auto preview = mora::ToolsTipsLayer::create();
    host->addChild(preview.get());
    preview->createLayerMenu(1026, true);
    shot("37-tools-card-preview");
}

TEST_F(ItemShots, ItemPanels) {
    dressed();
    auto panel = mora::ToolsGetLayer::create();
    // Entries are separated by commas and read kind#id|count: "1#1020|3" is three of tool 1020,
    // "2#2411|1" one piece of equipment, "5#803|1" one soul. The string mixes four kinds so the
    // panel shows different cells.
    panel->createLayerMenu("1#1020|3,2#2411|1,1#1021|10,5#803|1,4#1|50,4#2|8000,1#1013|1");
    // The RefPtr is copied into add(), so panel still holds the layer for the removal below.
    add(panel);
    shot("38-items-obtained");
    panel->removeFromParent();
    auto preview = mora::ToolsGetPreviewLayer::create();
    preview->createLayerMenu(1013);
    add(preview);
    shot("39-contents-preview");
    preview->removeFromParent();
    auto artifact = mora::ArtifactTipsLayer::create();
    // The card is filled from the template table by id, not from a piece the role owns.
    artifact->createLayerMenu(mora::GlobalData::getInstance()->getEquipItemInXml(2911));
    add(artifact);
    shot("40-template-card");
}

TEST_F(ItemShots, MeltingDuringItsAnimation) {
    dressed();
    apply({FS::change("tripod", {{"level", 12},
                                 {"exp", 150},
                                 {"maxExp", 200},
                                 {"changeExp", 40},
                                 {"power", 120},
                                 {"hp", 480},
                                 {"nextHp", 520}})});
    // Created after the tripod data has arrived, so the screen starts from those values.
    auto* melting = add(mora::MeltingLayer::create());
    tapIn(melting, "Equip0_Button");
    tapIn(melting, "Equip1_Button");
    tapIn(melting, "DoMelting_Button");
    // The server's answer comes 0.4 seconds after the tap and the picture 0.1 seconds later.
    // Changing either delay pictures another stage of the animation.
    app.advance(0.4);
    apply({}, {FS::event("Melting_Upgrade")});
    app.advance(0.1);
    shot("41-melting");
}

TEST_F(ItemShots, RefiningWithTwoTiers) {
    dressed();
    Json p = piece(5, 2411);
    p["extend"] = {{"xue1", "20"}, {"xue2", "7"}};
    p["bestAttrs"] = Json::array({{{"name", "幸运"}, {"value", 50}}});
    // Replaces the dressed state with a smaller one whose bag holds just this piece, so position 0
    // in create() can only mean it.
    hold(role({{"level", 45}, {"gold", 50000}, {"gem", 300}}), {p});
    // Raises tool 1022 from the 6 of dressed() to 40.
    apply({FS::change("tools", stacks({{1022, 40}}))});
    add(mora::SmeltingLayer::create(0, nullptr));
    shot("42-refining");
}

TEST_F(ItemShots, SpiritRaisingWithFeeds) {
    // Adds the spirit level and experience to a piece, all at quality 2. Bag pieces pass slot 0
    // and worn ones their region.
    auto artifact = [](int serverId, int templateId, int slot, int level, int exp) {
        Json p = piece(serverId, templateId, slot);
        p["quality"] = 2;
        p["swallowLevel"] = level;
        p["swallowExp"] = exp;
        return p;
    };
    hold(role({{"level", 45}, {"gold", 50000}}),
         {artifact(11, 2411, 0, 1, 0), artifact(12, 2320, 0, 2, 10), artifact(13, 2440, 0, 1, 0)},
         {artifact(1, 2411, Slot::WEAPON, 3, 40), artifact(2, 2320, Slot::BREASTPLATE, 1, 0)});
    auto* swallow = add(mora::SwallowLayer::create());
    // Each tap goes for one feed. The bag holds three artifacts, so two taps do not run out of
    // them.
    tapIn(swallow, "AddEquip_Button");
    tapIn(swallow, "AddEquip_Button");
    shot("43-spirit-raising");
}

}  // namespace
}  // namespace equiptest

namespace mora::test {
namespace {

// Has its own renderer and shot(), because it builds on the mall fixture and not on ItemShots.
class MallShots : public MallFixture {
protected:
    void shot(const std::string& name) {
        app.step();
        artshots::save(render, name);
    }
    engine::test::HeadlessRender render;
};

TEST_F(MallShots, MallAndItsPopups) {
    ASSERT_TRUE(openMall(880));
    shot("44-mall");
    ASSERT_TRUE(openPurchase(1));
    shot("45-mall-purchase");
    // Taken away so the purchase popup does not lie under or over the detail popup in the next
    // picture.
    childOf<BuyItemLayer>(mall.get())->removeFromParent();
    app.step();
    ASSERT_TRUE(openDetail(2));
    shot("46-mall-detail");
}

}  // namespace
}  // namespace mora::test
