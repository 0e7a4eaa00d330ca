// The item widgets through the real engine: award rows and contents previews from award
// texts (cells, counts, margins), the items-obtained panel and its reward button, the tools
// card's buttons, its use tests and ten-open count, its "Get_Item" listener, the template
// card, and cells that open their cards on a tap yet let a drag scroll their list.
#include <gtest/gtest.h>

#include <vector>

#include <filesystem>
#include <fstream>

#include "engine/core/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/package/SetupTools.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/game/package/ToolsGetPreviewLayer.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/game/shop/ArtifactTipsLayer.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/EquipCardFixture.h"

namespace equiptest {
namespace {

namespace ui = engine::ui;
using mora::ToolsTipsLayer;
using Strings = std::vector<std::string>;

// One row of the "tools" table in the form the fake server sends.
Json stack(int toolsId, int quantity) {
    return {{"toolsId", toolsId}, {"quantity", quantity}};
}

// Drives the widgets on the fixture's host node, with the fixture's server recording requests and
// pushing answers. Tests first fill the store through holdTools() where they need a bag, then open
// a card or panel, tap it and step the app before they look at the result.
class ItemWidgetsTest : public EquipCardFixture {
protected:
    // Soul cells and the compound button both go through this global handler; without it soul
    // cells would come out null and compounding would send nothing.
    ItemWidgetsTest() { mora::soulHandler = mora::SoulDataHandler::getInstance(); }
    ~ItemWidgetsTest() override { mora::SoulDataHandler::destroyInstance(); }

    // A role of that level with a bag of `pieces` pieces out of 100 places, and its tools.
    void holdTools(const std::vector<Json>& tools, int pieces = 0, int level = 30) {
        std::vector<Json> bag;
        // The pieces are numbered from 1000 up, so each has its own id, and they share the
        // template 2030. Only their number matters to the bag test.
        for (int i = 0; i < pieces; ++i) bag.push_back(piece(1000 + i, 2030));
        // Role, bag and tools change in one answer, so a case starts with all three matching.
        apply({FS::change("role", {{"roleId", 7}, {"level", level}, {"packageCapacity", 100}}),
               FS::change("equipBag", Json(bag)), FS::change("tools", Json(tools))});
    }
    // The fixture keeps each card it opens, so a test can ask a closed card for its parent.
    ToolsTipsLayer* card(int toolsId, bool preview = false) {
        auto layer = ToolsTipsLayer::create();
        held.push_back(layer);
        // The card goes on the host before it is built, since a card without a record shows that
        // by leaving its parent.
        host->addChild(layer.get());
        layer->createLayerMenu(toolsId, preview);
        app.step();
        // Null stands for a card that has already left, which is how tests see a missing record.
        return layer->getParent() ? layer.get() : nullptr;
    }
    std::vector<engine::RefPtr<engine::Node>> held;
    template <class T>
    T* child() const {
        // Looks at the host's direct children alone and gives the first of the type, so a panel
        // left over from an earlier round would be found instead of the new one.
        for (const auto& c : host->getChildren())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    static bool shown(engine::Node* root, const std::string& name) {
        engine::Node* node = root->findDeep(name);
        EXPECT_TRUE(node) << name;
        // A missing node fails the test and counts as hidden, so the caller can go on. Only the
        // node's own flag is read, not those of its parents.
        return node && node->isVisible();
    }
    static std::string text(engine::Node* root, const std::string& name) {
        auto* t = dynamic_cast<ui::Text*>(root->findDeep(name));
        return t ? t->getString() : "<none>";
    }
    // Name and count of every cell of a list, in order ("元宝 1"; a soul cell has no count).
    static Strings cells(ui::ListView* list) {
        Strings out;
        for (const auto& cell : list->getItems()) {
            std::string line = text(cell.get(), "Name_Label");
            if (cell->findDeep("Number_Label")) line += " " + text(cell.get(), "Number_Label");
            out.push_back(line);
        }
        return out;
    }
    std::vector<int> sentUses() const {
        std::vector<int> out;
        for (const auto& r : server.requestsOf("setToolsUse")) {
            // The id sent must be the one in usedId, so a test sets that before it asks for the
            // sent counts.
            EXPECT_EQ(r.args.at("toolsId").get<int>(), usedId);
            out.push_back(r.args.at("count").get<int>());
        }
        return out;
    }
    int usedId = 0;
};

TEST_F(ItemWidgetsTest, AwardListAndContentsPreviewReadTheirTexts) {
    // The margins tell how many entries were counted: 237 for none, 184.5 for one, 132 for two and
    // 10 from five on. They are given apart from the cells because the two can differ: "4#3|5"
    // counts as one entry yet makes no cell, as there is no special 3.
    struct Case {
        const char* text;
        Strings award;
        float awardMargin;
        Strings contents;
        float contentsMargin;
    } cases[] = {
        {"", {}, 237, {}, 237},
        {"4#1|", {}, 237, {}, 237},
        {"4#1|1", {"元宝 1"}, 184.5f, {"元宝 1"}, 184.5f},
        {"4#3|5", {}, 184.5f, {}, 184.5f},
        {"2#2030|0", {}, 237, {"新手头盔 0"}, 184.5f},
        {"5#801|1", {"狮龙王"}, 184.5f, {}, 184.5f},
        {"1#1020|5:5000,2#2030|1:5000",
         {"黑铁矿石 5", "新手头盔 1"},
         132,
         {"黑铁矿石 5", "新手头盔 1"},
         132},
        {"x1#1020|3y", {"黑铁矿石 3"}, 184.5f, {"黑铁矿石 3"}, 184.5f},
        {"4#2|9,4#8|3,1#1021|1,1#99999|1,4#1|2,1#1024|4",
         {"金币 9", "神器积分 3", "天工神石 1", "元宝 2", "技能丹 4"},
         10,
         {"金币 9", "神器积分 3", "天工神石 1", "元宝 2", "技能丹 4"},
         10},
    };
    // Two rows separate the readers. A count of 0 ("2#2030|0") is dropped from an award list but
    // kept in a contents preview, and a soul ("5#801|1") makes a cell only in the award list
    // though the preview still counts it. In the long row 99999 has no record, so six entries
    // leave five cells.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto list = ui::ListView::create();
        list->setDirection(ui::ScrollView::Direction::Horizontal);
        mora::SetupTools::create(list.get(), c.text);
        EXPECT_EQ(cells(list.get()), c.award);
        EXPECT_FLOAT_EQ(list->getLeadingMargin(), c.awardMargin);

        auto preview = mora::ToolsGetPreviewLayer::create();
        // Id 0 has no contents to show, so this only loads the layout and leaves the list empty
        // for the text given to parse().
        preview->createLayerMenu(0);
        preview->parse(c.text);
        auto* previewList = dynamic_cast<ui::ListView*>(preview->findDeep("Get_ListView"));
        ASSERT_TRUE(previewList);
        EXPECT_EQ(cells(previewList), c.contents);
        EXPECT_FLOAT_EQ(previewList->getLeadingMargin(), c.contentsMargin);

        // The panel of items obtained builds nothing for a text of under 5 bytes.
        auto panel = mora::ToolsGetLayer::create();
        // Added before it is built, so that a refused text can be seen by the panel leaving the
        // host.
        host->addChild(panel.get());
        panel->createLayerMenu(c.text);
        // The length alone decides: "4#3|5" has 5 bytes and gets a panel although its list is
        // empty, while "4#1|" has 4 and gets none.
        EXPECT_EQ(panel->getParent() != nullptr, std::string_view(c.text).size() >= 5);
        EXPECT_EQ(panel->getChildrenCount() > 0, std::string_view(c.text).size() >= 5);
        // The host is shared by the rounds, so each one takes its panel off again.
        if (panel->getParent()) panel->removeFromParent();
    }
}

TEST_F(ItemWidgetsTest, CellIconsFollowTheirWidget) {
    auto list = ui::ListView::create();
    // One entry of each drawn kind: equipment at index 0, a soul at 1, a tools item at 2.
    mora::SetupTools::create(list.get(), "2#12111|1,5#803|1,1#1034|1");
    ASSERT_EQ(list->getItems().size(), 3u);
    auto frame = [](engine::Node* cell, const char* name) {
        return dynamic_cast<engine::Sprite*>(cell->findDeep(name))->getDisplayFrameName();
    };
    const auto* green = mora::GlobalData::getInstance()->getEquipItemInXml(12111);
    ASSERT_TRUE(green);
    // 12111 % 1000 is 111, the short picture name of award rows.
    EXPECT_EQ(frame(list->getItem(0), "Item_Sprite"), "111.png");
    // The expected frame comes from the table's own colour, so the test holds when the data
    // changes.
    EXPECT_EQ(frame(list->getItem(0), "Color_Sprite"),
              mora::formatted("%02d.png", green->getColor()));
    EXPECT_EQ(frame(list->getItem(1), "Soul_Sprite"), "803.png");
    // Soul 803 is of tier 3, which gives both the frame "03.png" and the label "3".
    EXPECT_EQ(frame(list->getItem(1), "Color_Sprite"), "03.png");
    EXPECT_EQ(text(list->getItem(1), "Grade_Label"), "3");
    EXPECT_FALSE(list->getItem(1)->findDeep("Level_Label")->isVisible());
    EXPECT_EQ(frame(list->getItem(2), "Item_Sprite"), "1034.png");
    // A contents preview names equipment by the full id, always in colour frame 05.
    auto preview = mora::ToolsGetPreviewLayer::create();
    preview->createLayerMenu(0);
    preview->parse("2#12111|1");
    auto* cell = dynamic_cast<ui::ListView*>(preview->findDeep("Get_ListView"))->getItem(0);
    EXPECT_EQ(frame(cell, "Item_Sprite"), "12111.png");
    EXPECT_EQ(frame(cell, "Color_Sprite"), "05.png");
    // A direct builder's cell takes no touches; an unknown id gives none.
    EXPECT_FALSE(mora::SetupTools::getTools(1020, 1)->isTouchEnabled());
    EXPECT_FALSE(mora::SetupTools::getTools(99999, 1));
    // Specials come from a fixed list, and 3 is not in it.
    EXPECT_FALSE(mora::SetupTools::getSpecial(3, 1));
    EXPECT_FALSE(mora::SetupTools::getSoul(999, 1));
}

TEST_F(ItemWidgetsTest, CellsOpenTheirCardsOnTheListsParentAndDragsScrollTheList) {
    auto panel = mora::ToolsGetLayer::create();
    // Seven cells take 7 * 86 + 6 * 19 = 716 by the sizes in SetupTools, wider than the list's
    // 455, so there is something to scroll. The second entry is equipment, the others are tools.
    panel->createLayerMenu("1#1020|1,2#2030|1,1#1021|1,1#1022|1,1#1023|1,1#1024|1,1#1025|1");
    host->addChild(panel.get());
    app.step();
    auto* list = dynamic_cast<ui::ListView*>(panel->findDeep("Get_ListView"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->getItems().size(), 7u);

    // A drag that starts on a cell moves the list and opens nothing.
    const engine::Vec2 before = list->getInnerContainerPosition();
    app.pressAt(engine::test::TestApp::centreOf(list->getItem(1)));
    // The finger moves 120 to the left before it lifts, far enough to count as a drag and not as a
    // tap.
    app.moveBy(engine::Vec2(-120, 0));
    app.release();
    app.step();
    // Content dragged to the left has a smaller x than before.
    EXPECT_LT(list->getInnerContainerPosition().x, before.x);
    EXPECT_FALSE(panel->findDeep("ToolsTipsLayer"));

    // Back to the start, so that the first cells are in view again for the taps below.
    list->jumpToLeft();
    app.step();
    // Cards are looked for among the children of this node, because that is where a tapped cell
    // puts them, not on the panel itself.
    engine::Node* parent = list->getParent();
    app.pressAt(engine::test::TestApp::centreOf(list->getItem(0)));
    app.release();
    app.step();
    ToolsTipsLayer* tools = nullptr;
    for (const auto& c : parent->getChildren())
        if (auto* t = dynamic_cast<ToolsTipsLayer*>(c.get())) tools = t;
    ASSERT_TRUE(tools);
    // A reference is kept here so that the card can still be asked for its parent after it has
    // closed.
    held.push_back(tools);
    // A preview: the row's name, no count, no use.
    EXPECT_EQ(text(tools, "Name_Label"), "黑铁矿石");
    EXPECT_FALSE(shown(tools, "Number_Label"));
    EXPECT_FALSE(shown(tools, "Open_Button"));
    // A preview offers no use, so the plain close button stands in for the open buttons.
    EXPECT_TRUE(shown(tools, "Close_Button"));
    app.tapIn(tools, "Back_Button");
    app.step();
    EXPECT_FALSE(tools->getParent());

    app.pressAt(engine::test::TestApp::centreOf(list->getItem(1)));
    app.release();
    app.step();
    mora::ArtifactTipsLayer* artifact = nullptr;
    for (const auto& c : parent->getChildren())
        if (auto* t = dynamic_cast<mora::ArtifactTipsLayer*>(c.get())) artifact = t;
    ASSERT_TRUE(artifact);
    // Held for the same reason as the tools card above.
    held.push_back(artifact);
    const auto* cloth = mora::GlobalData::getInstance()->getEquipItemInXml(2030);
    // Name and description are compared with the table row, which shows that the card was built
    // from the template and not from a piece in the bag.
    EXPECT_EQ(text(artifact, "Name_Label"), cloth->getName());
    EXPECT_EQ(text(artifact, "Desc_Text"), "描述：" + cloth->getDescription());
    EXPECT_EQ(text(artifact, "Job_Label"), "职业：" + std::string(*mora::getEquipJobString(0)));
    app.tapIn(artifact, "Center_Close_Button");
    app.step();
    EXPECT_FALSE(artifact->getParent());
}

TEST_F(ItemWidgetsTest, ASoulCellOpensTheSoulCardAsAPreview) {
    auto panel = mora::ToolsGetLayer::create();
    // The soul comes first, so index 0 below is the soul cell.
    panel->createLayerMenu("5#803|1,1#1020|1");
    host->addChild(panel.get());
    app.step();
    auto* list = dynamic_cast<ui::ListView*>(panel->findDeep("Get_ListView"));
    ASSERT_TRUE(list);
    engine::Node* parent = list->getParent();
    app.pressAt(engine::test::TestApp::centreOf(list->getItem(0)));
    app.release();
    app.step();
    mora::SoulTipsLayer* soul = nullptr;
    for (const auto& c : parent->getChildren())
        if (auto* t = dynamic_cast<mora::SoulTipsLayer*>(c.get())) soul = t;
    ASSERT_TRUE(soul);
    EXPECT_EQ(text(soul, "EquipName_Label"), "牛魔霸主");
    // In preview mode the action button on the left is hidden and the close button remains.
    EXPECT_FALSE(shown(soul, "Left_Button"));
    EXPECT_TRUE(shown(soul, "Close_Button"));
    // Taken before the tap: closing drops the parent's reference, and the bare pointer could then
    // point to a freed card.
    engine::RefPtr<mora::SoulTipsLayer> kept(soul);
    app.tapIn(soul, "Close_Button");
    app.step();
    EXPECT_FALSE(kept->getParent());
}

TEST_F(ItemWidgetsTest, TheRewardButtonRunsItsCallbackBeforeThePanelCloses) {
    // Both buttons close the panel, but only the first may run the callback, so each gets a fresh
    // panel.
    for (const char* button : {"Reward_Button", "Sure_Button"}) {
        SCOPED_TRACE(button);
        auto panel = mora::ToolsGetLayer::create();
        panel->createLayerMenu("4#1|10");
        std::vector<bool> calls;  // whether the panel was still on the host at each call
        // The panel is captured by reference. A copied RefPtr inside the button's handler would
        // make the panel own itself through its child and never be freed.
        panel->setRewardBtn([&] { calls.push_back(panel->getParent() != nullptr); });
        host->addChild(panel.get());
        app.step();
        // Setting a reward hides the back button, while the confirm button stays and moves aside.
        EXPECT_FALSE(shown(panel.get(), "Back_Button"));
        EXPECT_TRUE(shown(panel.get(), "Sure_Button"));
        // Side by side inside the panel, neither one over the other.
        const engine::Rect claim = panel->findDeep("Reward_Button")->getBoundingBox();
        const engine::Rect sure = panel->findDeep("Sure_Button")->getBoundingBox();
        // The claim button must end before the confirm button starts; the next two checks keep
        // both within the panel's width.
        EXPECT_LT(claim.maxX(), sure.minX());
        EXPECT_GE(claim.minX(), 0);
        EXPECT_LE(sure.maxX(), panel->findDeep("Panel_Main")->getContentSize().width);
        app.tapIn(panel.get(), button);
        app.step();
        EXPECT_FALSE(panel->getParent());
        // One call that saw the panel still on the host for the reward button, and no call at all
        // for the confirm button.
        EXPECT_EQ(calls, std::string(button) == "Reward_Button" ? std::vector<bool>{true}
                                                                : std::vector<bool>{});
    }
    // An empty panel has no reward button to show.
    auto empty = mora::ToolsGetLayer::create();
    // Four bytes are too few, so no layout is loaded and setRewardBtn() has to return before it
    // looks for a button. The callback would fail the test if it ran.
    empty->createLayerMenu("4#1|");
    empty->setRewardBtn([] { ADD_FAILURE(); });
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

TEST_F(ItemWidgetsTest, TheCardsButtonsFollowTheItemAndTheMode) {
    // 1071 is a soul fragment, 1013 a chest, 1018 another usable item, and 1020 an item that can
    // be neither compounded nor opened.
    holdTools({stack(1071, 12), stack(1013, 2), stack(1020, 5), stack(1018, 1)});
    struct Case {
        int id;
        bool preview;
        Strings shownButtons;
    } cases[] = {
        {1071, false, {"Compound_Button"}},
        {1071, true, {"Close_Button"}},
        {1013, false, {"Open_Button", "Ten_Open_Button"}},
        {1013, true, {"Close_Button"}},
        {1020, false, {"Close_Button"}},
        {1018, false, {"Open_Button", "Ten_Open_Button"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ToolsTipsLayer* layer = card(c.id, c.preview);
        ASSERT_TRUE(layer);
        Strings buttons;
        // Names are collected in this fixed order, so shownButtons in the cases must follow it.
        for (const char* b : {"Compound_Button", "Open_Button", "Ten_Open_Button", "Close_Button"})
            if (shown(layer, b)) buttons.push_back(b);
        EXPECT_EQ(buttons, c.shownButtons);
        // The count belongs to a held stack, so it is hidden in a preview.
        EXPECT_EQ(shown(layer, "Number_Label"), !c.preview);
        layer->close();
    }
    // Compounding goes through the soul handler and closes the card.
    ToolsTipsLayer* fragments = card(1071);
    EXPECT_EQ(text(fragments, "Number_Label"), "12");
    app.tapIn(fragments, "Compound_Button");
    app.step();
    // One tap must send one request, carrying the id of the fragment and no other.
    ASSERT_EQ(server.requestsOf("soulCompound").size(), 1u);
    EXPECT_EQ(server.requestsOf("soulCompound")[0].args.at("toolsId"), 1071);
    EXPECT_FALSE(fragments->getParent());
    // No record: nothing shown and the card gone at once.
    EXPECT_FALSE(card(99999, true));
    EXPECT_FALSE(card(1014));
}

TEST_F(ItemWidgetsTest, TenOpenCountsChestsWithKeysAndTheUseTestsRunInOrder) {
    // Each case holds some tools, opens the card of id, taps one button and names the counts sent
    // and the tip shown; an empty tip means none. 25 chests with 7 keys send 7, and 14 packs are
    // cut to 10. Of 100 places, 97 taken is refused because 100 - 3 is not above 97, while 96
    // passes. Item 1018 goes through with the bag full.
    struct Case {
        const char* what;
        std::vector<Json> tools;
        int id;
        int pieces;
        int level;
        const char* button;
        std::vector<int> sent;
        std::string tip;
    } cases[] = {
        {"25 chests, 7 keys",
         {stack(1013, 25), stack(1014, 7)},
         1013,
         0,
         30,
         "Ten_Open_Button",
         {7},
         ""},
        {"3 chests, no key",
         {stack(1013, 3)},
         1013,
         0,
         30,
         "Ten_Open_Button",
         {},
         "需要超级钥匙才能打开"},
        {"silver chest, no key",
         {stack(1015, 1)},
         1015,
         0,
         30,
         "Open_Button",
         {},
         "需要白银钥匙才能打开"},
        {"14 gift packs", {stack(1100, 14)}, 1100, 0, 30, "Ten_Open_Button", {10}, ""},
        {"4 keys, no chest", {stack(1014, 4)}, 1014, 0, 30, "Ten_Open_Button", {4}, ""},
        {"97 of 100 places",
         {stack(1013, 1), stack(1014, 1)},
         1013,
         97,
         30,
         "Open_Button",
         {},
         "背包将满,请扩展背包或清理装备"},
        {"96 of 100 places",
         {stack(1013, 1), stack(1014, 1)},
         1013,
         96,
         30,
         "Open_Button",
         {1},
         ""},
        {"1018 is not tested against the bag",
         {stack(1018, 2)},
         1018,
         100,
         30,
         "Ten_Open_Button",
         {2},
         ""},
        {"level 29 for level 30",
         {stack(1028, 1)},
         1028,
         0,
         29,
         "Open_Button",
         {},
         "需要达到30级才能打开"},
    };
    // A small table with an item of level 30 in front of the shipped one.
    const std::string dir = app.tempDir() + "/tables/";
    std::filesystem::create_directories(dir + "res/config");
    auto rows = *mora::ConfigTables::loadTable("tools");
    // Only the level of 1028 is changed; the other rows are written back as they were.
    for (auto& row : rows)
        if (row.at("id") == 1028) row["level"] = 30;
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before a store reads it.
    std::ofstream(dir + "res/config/tools.json") << rows.dump();
    // The new directory comes first and hides the shipped table; other files are still found under
    // "res/".
    engine::FileUtils::getInstance()->setSearchPaths({dir, "res/"});
    // A store made now reads its tables from there.
    mora::GlobalData::destroyInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fills the store made after the old one was destroyed, so this has to follow that step.
        holdTools(c.tools, c.pieces, c.level);
        // Requests of the previous case would otherwise be counted in this one.
        server.clearRequests();
        usedId = c.id;
        ToolsTipsLayer* layer = card(c.id);
        ASSERT_TRUE(layer);
        app.tapIn(layer, c.button);
        app.step();
        // A refused use leaves this list empty; one that passes sends a single request, even for
        // ten items.
        EXPECT_EQ(sentUses(), c.sent);
        EXPECT_EQ(tips(), c.tip.empty() ? Strings{} : Strings{c.tip});
        // Sent or refused, the card stays.
        EXPECT_TRUE(layer->getParent());
        layer->close();
        app.advance(2);
    }
    // Nothing held any more: "物品不存在", and the card closes.
    holdTools({stack(1018, 1)});
    ToolsTipsLayer* layer = card(1018);
    // The stack is taken away while its card is open. The card still has its record and its
    // buttons, so the tap reaches the test of the held count in use().
    apply({FS::change("tools", Json::array())});
    app.tapIn(layer, "Open_Button");
    app.step();
    EXPECT_EQ(tips(), Strings{"物品不存在"});
    EXPECT_FALSE(layer->getParent());
}

TEST_F(ItemWidgetsTest, TheCardsGetItemListenerShowsThePanelAndTheCountLeft) {
    // With 3 left the card must stay and show the new count; with 0 it must close, yet the panel
    // has to appear both times.
    for (int left : {3, 0}) {
        SCOPED_TRACE(left);
        holdTools({stack(1018, 4)});
        ToolsTipsLayer* layer = card(1018);
        ASSERT_TRUE(layer);
        // The new stack and the events travel in one answer. The card reads the count when
        // "Get_Item" arrives, so the store must have taken the change by then.
        server.push(FS::answerOf({FS::change("tools", Json::array({stack(1018, left)}))},
                                 {FS::event("Get_Item", "4#1|50"), FS::event("Update_Tools")}));
        app.step(2);
        // Found on the host, the card's parent, which is why it outlives a card that closes at 0.
        auto* panel = child<mora::ToolsGetLayer>();
        ASSERT_TRUE(panel);
        EXPECT_EQ(cells(dynamic_cast<ui::ListView*>(panel->findDeep("Get_ListView"))),
                  Strings{"元宝 50"});
        EXPECT_EQ(layer->getParent() != nullptr, left > 0);
        if (left > 0) {
            EXPECT_EQ(text(layer, "Number_Label"), "3");
        }
        // Closed so that the next round's search of the host cannot find this panel.
        panel->close();
        if (layer->getParent()) layer->close();
        app.step();
    }
    // A text under 5 bytes shows no panel; the card removes only its own listener.
    holdTools({stack(1018, 4)});
    ToolsTipsLayer* layer = card(1018);
    // Counts the events through a listener of the test's own, next to the card's.
    int others = 0;
    auto handle = engine::Director::getInstance()->getEventDispatcher().addCustomListener(
        "Get_Item", [&](const engine::EventCustom&) { ++others; });
    // A four-byte award with no change to the tools: no panel may come, and the count read again
    // is still 4.
    server.push(FS::answerOf({}, {FS::event("Get_Item", "4#1|")}));
    app.step(2);
    EXPECT_FALSE(child<mora::ToolsGetLayer>());
    EXPECT_EQ(text(layer, "Number_Label"), "4");
    layer->close();
    // A proper award, but the card is closed by now. The test's listener must still hear it,
    // making two in all, while no panel appears because the card's own listener is gone.
    server.push(FS::answerOf({}, {FS::event("Get_Item", "4#1|9")}));
    app.step(2);
    EXPECT_EQ(others, 2);
    EXPECT_FALSE(child<mora::ToolsGetLayer>());
    // The handler refers to a local variable, so it must be removed before the test returns.
    engine::Director::getInstance()->getEventDispatcher().removeListener(handle);
}

}  // namespace
}  // namespace equiptest
