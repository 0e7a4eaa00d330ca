// The temple with its family shop and the family card, on the hub's bench: the tabs, the
// offers by the family's level, the item cards and dialogs, the answers over other tabs,
// the card's states, and every way out leaving no dialog and none of the temple's names.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "src/game/family/Family_Member_InfoLayer.h"
#include "src/game/family/Family_Member_ListLayer.h"
#include "src/game/family/Family_Member_TempleLayer.h"
#include "src/game/family/test/FamilyFixture.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/game/setting/HelpLayer.h"
#include "src/game/shop/ArtifactTipsLayer.h"

namespace {

using mora::test::Json;
using StrList = std::vector<std::string>;

// The order matters. The first seven are the names listened to as soon as the temple opens, and a
// test picks them by position; the full list must be without listeners once the temple is left. A
// new name has to go into the matching part.
const StrList kTempleNames = {
    "Update_ShopList",     "Refresh_Family_Shop", "Buy_Family_Shop_Item",   "Update_Welfare_View",
    "Get_Family_Gem",      "Family_Battle_Init",  "Family_Battle_Get_Date", "Buy_Bat_Times",
    "Get_Family_Boss_Box", "Family_Battle_Apply", "Family_Battle_Join",     "Family_Battle_Get_Pay",
    "Get_FamilyAward"};

// Works on the hub's slot like the tests of my family: temple() reads the slot, and the static
// helpers play the server by applying changed data together with the event that announces it.
class FamilyTempleTest : public mora::test::FamilyFixture {
protected:
    void SetUp() override {
        enter(baseRole());
        build();
        removals = counting("RemoveFamilyMineLayer");
    }

    // From whichever own-family screen is open (my family when none is), the temple tab.
    mora::Family_Member_TempleLayer* openTemple(int level = 3) {
        // The level counts only when the slot is empty. If a family screen is already open, it is
        // left as it is and the argument has no effect.
        if (!hub->familyMineLayer) openFamilyArrives(ownFamily(3, level));
        tapIn(hub->familyMineLayer.get(), "Temple_Button");
        return temple();
    }
    mora::Family_Member_TempleLayer* temple() const {
        return dynamic_cast<mora::Family_Member_TempleLayer*>(hub->familyMineLayer.get());
    }
    // The item string reads kind#number|count: 1#1020|5 is five of tool 1020, and 2#2770|1 is one
    // piece of equipment 2770. The price is in contribution points.
    static Json offer(int id, const std::string& item, int price) {
        return {{"itemId", id}, {"contribute", price}, {"itemString", item}};
    }
    // Tools 1020 (white-green), the gold chest 1034, the ring 2770, gems (no goods of the
    // shop's kinds), and three more.
    static Json sevenOffers() {
        return Json::array({offer(11, "1#1020|5", 50), offer(12, "1#1034|1", 200),
                            offer(13, "2#2770|1", 800), offer(14, "4#1|288", 60),
                            offer(15, "1#1024|5", 100), offer(16, "1#1016|1", 80),
                            offer(17, "1#1018|1", 300)});
    }
    // The offers and the event travel in one answer, as the event carries no data of its own.
    static void shopArrives(const Json& offers) {
        apply(Json::array({change("familyShop", offers)}),
              Json::array({{{"name", "Open_Family_Shop"}}}));
    }
    // Both gem amounts are ten times the level, so level 7 gives 70 and level 0 gives 0. The two
    // taken flags are independent, one for the family's share and one for the player's own.
    static Json card(int level, bool bought, bool allTaken, bool myTaken,
                     const Json& buyers = Json::array()) {
        return {{"cardLevel", level},  {"buyState", bought},      {"allGem", level * 10},
                {"myGem", level * 10}, {"allGetState", allTaken}, {"myGetState", myTaken},
                {"buyers", buyers}};
    }
    static void cardArrives(const Json& c) {
        apply(Json::array({change("familyCard", c)}),
              Json::array({{{"name", "Open_Family_Card"}}}));
    }
    // Takes what is left after the purchase, not the price: 88 points less a price of 50 is passed
    // as 38.
    static void bought(int contributionLeft) {
        apply(Json::array({change("familyContribute", contributionLeft)}),
              Json::array({{{"name", "Buy_Family_Shop_Item"}}}));
    }

    engine::Node* content() const { return temple()->findDeep("Content_Panel"); }
    // Slots count from 1. A slot beyond the number of offers has no cell and gives nullptr.
    engine::Node* cell(int slot) const {
        return temple()->findDeep("Shop_Cell_" + std::to_string(slot));
    }
    std::vector<engine::Node*> tabs() const {
        std::vector<engine::Node*> out;
        for (const auto& item :
             temple()->findDeep<engine::ui::ListView>("Button_ListView")->getItems())
            out.push_back(item.get());
        return out;
    }
    // The scale tells which tab is selected: 1.1 for the selected one and 1 for the others.
    std::vector<float> tabScales() const {
        std::vector<float> out;
        for (engine::Node* tab : tabs()) out.push_back(tab->getScale());
        return out;
    }
    // Tabs count from 1: guard, shop, city war. A number outside 1 to 3 makes at() throw instead
    // of tapping something else.
    void tapTab(int tab) { tapNode(tabs().at(static_cast<size_t>(tab - 1))); }
    // Accepts a null parent, so a missing cell is reported as a failed check and not as a crash.
    std::string textIn(engine::Node* under, const std::string& name) const {
        auto* t = under ? under->findDeep<engine::ui::Text>(name) : nullptr;
        EXPECT_TRUE(t) << name;
        return t ? t->getString() : "";
    }
    // Unlike textIn, this expects both the parent and the sprite to exist.
    static std::string frameOf(engine::Node* under, const std::string& name) {
        return under->findDeep<engine::Sprite>(name)->getDisplayFrameName();
    }
    static bool shown(engine::Node* under, const std::string& name) {
        engine::Node* n = under->findDeep(name);
        EXPECT_TRUE(n) << name;
        return n && n->isVisible();
    }
    mora::Family_MessageBox_Layer* dialog() const {
        return childOf<mora::Family_MessageBox_Layer>(temple());
    }
    // The shop tab, its answer drawn.
    void showShop(const Json& offers = sevenOffers()) {
        // On the shop tab already, the tap does nothing and the answer alone redraws the offers.
        tapTab(2);
        shopArrives(offers);
    }

    size_t* removals = nullptr;
};

TEST_F(FamilyTempleTest, TabsSwitchOnlyToAnotherTabAndTheShopAsksForItsOffers) {
    auto* t = openTemple();
    ASSERT_TRUE(t);
    EXPECT_FALSE(childOf<mora::Family_Member_InfoLayer>(hub.get()));
    ASSERT_EQ(tabs().size(), 3u);
    const StrList titles = {"family_temple_btnsprite_defence.png",
                            "family_temple_btnsprite_shop.png",
                            "family_temple_btnsprite_battle.png"};
    for (int i = 0; i < 3; ++i) {
        auto* tab = dynamic_cast<engine::ui::Button*>(tabs()[static_cast<size_t>(i)]);
        ASSERT_TRUE(tab);
        // The tag is the tab's number, one more than its position in the list.
        EXPECT_EQ(tab->getTag(), i + 1);
        EXPECT_EQ(tab->getContentSize(), engine::Size(180, 75));
        EXPECT_TRUE(tab->isScale9Enabled());
        EXPECT_EQ(frameOf(tab, "Button_Title"), titles[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(tabScales(), (std::vector<float>{1.1f, 1.f, 1.f}));
    // Exactly one listener each: none would leave an answer unheard, and two would handle it
    // twice.
    for (const auto& name : StrList(kTempleNames.begin(), kTempleNames.begin() + 7))
        EXPECT_EQ(listeners(name), 1u) << name;

    server.clearRequests();
    tapTab(1);
    EXPECT_TRUE(server.requests().empty()) << "the selected tab does nothing";
    tapTab(2);
    EXPECT_EQ(server.requestsOf("openFamilyShop").size(), 1u);
    EXPECT_EQ(tabScales(), (std::vector<float>{1.f, 1.1f, 1.f}));
    // Switching clears the old content at once, and the shop is drawn only from the answer, so
    // nothing outdated can be tapped in between.
    EXPECT_TRUE(content()->getChildren().empty()) << "empty until the offers come";
    shopArrives(sevenOffers());
    EXPECT_FALSE(content()->getChildren().empty());
    server.clearRequests();
    tapTab(2);
    EXPECT_TRUE(server.requests().empty());
    // Tapping the selected tab must not clear the content, because no new request goes out that
    // would fill it again.
    EXPECT_FALSE(content()->getChildren().empty()) << "the shop stays";
    tapTab(3);
    EXPECT_EQ(server.requestsOf("familyBattleInit").size(), 1u) << "the city war asks for its data";
    EXPECT_TRUE(content()->getChildren().empty());
    EXPECT_EQ(tabScales(), (std::vector<float>{1.f, 1.f, 1.1f}));
}

TEST_F(FamilyTempleTest, ALevelThreeFamilySeesThreeOpenOffersTwoToARow) {
    openTemple(3);
    showShop();
    EXPECT_EQ(textIn(content(), "Contribute_Label"), "88");
    for (int slot = 1; slot <= 7; ++slot) {
        // Slot n opens at family level n, so level 3 opens slots 1 to 3. An open cell shows its
        // content panel and a locked one its lock, never both.
        const bool open = slot <= 3;
        EXPECT_EQ(shown(cell(slot), "Content_Panel"), open) << slot;
        EXPECT_EQ(shown(cell(slot), "Lock_Sprite"), !open) << slot;
    }
    EXPECT_FALSE(cell(8));
    // The text names the level that opens the slot: slot 4 needs level four and slot 7 level
    // seven.
    EXPECT_EQ(textIn(cell(4), "Open_Label"), "四级家族开放");
    EXPECT_EQ(textIn(cell(4), "Info_Label"), "积分栏(可兑换积分)");
    EXPECT_EQ(textIn(cell(7), "Open_Label"), "七级家族开放");

    // Tools: icon, quality frame, the glow at gold; equipment: frame 05.
    EXPECT_EQ(frameOf(cell(1), "Tools_Sprite"), "1020.png");
    EXPECT_EQ(frameOf(cell(1), "Color_Sprite"), "02.png");
    EXPECT_EQ(textIn(cell(1), "Name_Label"), "黑铁矿石");
    EXPECT_EQ(textIn(cell(1), "Number_Label"), "5");
    EXPECT_EQ(textIn(cell(1), "Cost_Label"), "50");
    // The glow is a child of the icon. Item 1020 with frame 02 has none, while the chest in slot 2
    // with frame 05 has one.
    EXPECT_TRUE(cell(1)->findDeep("Tools_Sprite")->getChildren().empty());
    EXPECT_EQ(frameOf(cell(2), "Color_Sprite"), "05.png");
    EXPECT_FALSE(cell(2)->findDeep("Tools_Sprite")->getChildren().empty()) << "the gold glow";
    EXPECT_EQ(frameOf(cell(3), "Tools_Sprite"), "2770.png");
    EXPECT_EQ(frameOf(cell(3), "Color_Sprite"), "05.png");

    // Three equal margins, rows 10 apart from the top; the odd seventh alone on the left.
    auto* scroll = content()->findDeep<engine::ui::ScrollView>("Item_ScrollView");
    const float width = scroll->getContentSize().width;
    // Two cells of 314 leave three equal gaps. A view 688 wide, for example, would give gaps of 20
    // and columns starting at 20 and 354.
    const float margin = (width - 2 * 314) / 3;
    const float top = scroll->getInnerContainerSize().height;
    for (int slot = 1; slot <= 7; ++slot) {
        // Slot 7 gives column 6 % 2 = 0 and row 6 / 2 = 3, so its y is top - 4 * 170 - 3 * 10 =
        // top - 710. Heights are measured from the scrolled container, not from the visible part.
        const int column = (slot - 1) % 2, row = (slot - 1) / 2;
        EXPECT_FLOAT_EQ(cell(slot)->getPosition().x, margin + column * (314 + margin)) << slot;
        EXPECT_FLOAT_EQ(cell(slot)->getPosition().y, top - (row + 1) * 170 - row * 10) << slot;
        EXPECT_EQ(cell(slot)->getContentSize(), engine::Size(314, 170));
    }

    // A locked cell does nothing.
    server.clearRequests();
    // Slot 5 needs level five and the family has level three, so no exchange dialog may open.
    tapNode(cell(5));
    EXPECT_FALSE(dialog());
}

TEST_F(FamilyTempleTest, IconsOpenTheirCardsAndCellsTheExchange) {
    openTemple(3);
    showShop();
    // The icon's button lies inside the cell, and the cell itself is also a button. A tap on the
    // icon must open the item's card alone and not the exchange behind it.
    tapNode(cell(1)->findDeep("Item_Button"));
    auto* tools = childOf<mora::ToolsTipsLayer>(temple());
    ASSERT_TRUE(tools);
    EXPECT_FALSE(dialog());
    tools->close();
    // Equipment, kind 2, opens a different card from the tools.
    tapNode(cell(3)->findDeep("Item_Button"));
    auto* equip = childOf<mora::ArtifactTipsLayer>(temple());
    ASSERT_TRUE(equip);
    EXPECT_EQ(textIn(equip, "Name_Label"), "魔龙戒指");
    equip->close();

    tapNode(cell(1));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialogShows(dialog()), (StrList{"family_subtitle_exchange.png", "兑换",
                                              "red:黑铁矿石", "需要消耗50贡献值，是否兑换"}));
    server.clearRequests();
    tapIn(dialog(), "Enter_Button");
    ASSERT_EQ(server.requestsOf("buyFamilyShopItem").size(), 1u);
    // The request carries the offer's id, not the item number 1020 or the slot.
    EXPECT_EQ(server.requestsOf("buyFamilyShopItem")[0].args, (Json{{"itemId", 11}}));
    EXPECT_TRUE(dialog()) << "up until the answer";
    // The price of 50 is taken from 88 points. The answer closes the dialog and changes the label,
    // without asking for the offers again.
    bought(38);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(toasts(), StrList{"兑换成功"});
    EXPECT_EQ(textIn(content(), "Contribute_Label"), "38");
    EXPECT_EQ(textIn(cell(1), "Name_Label"), "黑铁矿石") << "the offers stay";

    // Goods the shop cannot name still show and can be exchanged; slots past seven lock
    // with empty texts.
    mora::familyHandler->setMyFamilyLevel(7);
    Json eight = sevenOffers();
    eight.push_back(offer(18, "1#1020|1", 10));
    shopArrives(eight);
    EXPECT_EQ(frameOf(cell(4), "Tools_Sprite"), "family_shop_unknown.png");
    EXPECT_EQ(textIn(cell(4), "Name_Label"), "");
    tapNode(cell(4)->findDeep("Item_Button"));
    // With no card for this kind, the tap on the icon opens nothing, though the cell itself still
    // offers the exchange for 60 points.
    EXPECT_FALSE(childOf<mora::ToolsTipsLayer>(temple()));
    tapNode(cell(4));
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialogShows(dialog()), (StrList{"family_subtitle_exchange.png", "兑换",
                                              "red:", "需要消耗60贡献值，是否兑换"}));
    // Slot 8 stays locked even at level 7, and as no level text exists for it, both labels are
    // left empty.
    EXPECT_TRUE(shown(cell(8), "Lock_Sprite"));
    EXPECT_EQ(textIn(cell(8), "Open_Label"), "");
    EXPECT_EQ(textIn(cell(8), "Info_Label"), "");
}

TEST_F(FamilyTempleTest, APurchaseAnsweredOverTheGuardTabShowsOnTheWayBack) {
    openTemple(3);
    showShop();
    tapNode(cell(1));
    tapIn(dialog(), "Enter_Button");
    // Closing the dialog does not take back the request already sent, so the answer will still
    // come.
    tapIn(dialog(), "Close_Button");
    tapTab(1);
    EXPECT_TRUE(content()->findDeep("familyGuard_main")) << "the guard tab is drawn";
    // The answer arrives while the guard tab is drawn. It must store the new contribution and show
    // the toast without touching the shop's label, which does not exist now.
    bought(38);
    EXPECT_EQ(toasts(), StrList{"兑换成功"});
    EXPECT_FALSE(dialog());
    EXPECT_FALSE(content()->findDeep("Contribute_Label")) << "no label to change";
    showShop();
    // The offers' answer holds no contribution, so 38 can only come from the value stored while
    // the other tab was open.
    EXPECT_EQ(textIn(content(), "Contribute_Label"), "38");
}

TEST_F(FamilyTempleTest, ARefreshAfterAPurchaseRedrawsAndKeepsWhatIsLeft) {
    openTemple(3);
    showShop();
    // The purchase answer comes with no dialog open, so handling it must not depend on one.
    bought(38);
    tapIn(content(), "Refresh_Button");
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialogShows(dialog()),
              (StrList{"family_subtitle_refresh.png", "是否花 ", "red:20", " 元宝立刻刷新商店"}));
    server.clearRequests();
    tapIn(dialog(), "Enter_Button");
    EXPECT_EQ(server.requestsOf("refreshFamilyShop").size(), 1u);
    // The offers are not asked for together with the refresh. That happens only when the refresh
    // is answered, otherwise the old offers could come back.
    EXPECT_TRUE(server.requestsOf("openFamilyShop").empty());
    answered("Refresh_Family_Shop");
    EXPECT_FALSE(dialog());
    EXPECT_EQ(server.requestsOf("openFamilyShop").size(), 1u);
    shopArrives(Json::array({offer(21, "1#1021|2", 80), offer(22, "1#1015|1", 100)}));
    // The redraw must show the 38 left after the purchase and not fall back to the 88 the family
    // arrived with.
    EXPECT_EQ(textIn(content(), "Contribute_Label"), "38");
    EXPECT_EQ(textIn(cell(1), "Name_Label"), "天工神石");
    // Two offers replace seven, so the cells of the old drawing must be gone from the third slot
    // on.
    EXPECT_FALSE(cell(3));
    // No time has passed in between, so the toast of the purchase is still up and stands first.
    EXPECT_EQ(toasts(), (StrList{"兑换成功", "刷新成功"}));
}

TEST_F(FamilyTempleTest, TheCardFollowsItsLevelAndStates) {
    openTemple();
    // Level 0 is shown as the first card. The gem amounts sent with it are 0, so the 10 in the
    // texts comes from the level used, not from those amounts.
    cardArrives(card(0, false, false, false));
    EXPECT_EQ(textIn(content(), "Name_Label"), "一级同福卡");
    EXPECT_EQ(textIn(content(), "Price_Label"), "10元");
    EXPECT_EQ(textIn(content(), "Info_Label"), "购买后可立即获得100元宝,连续每天可领取10元宝");
    cardArrives(card(7, false, false, false));
    EXPECT_EQ(textIn(content(), "Name_Label"), "七级同福卡");
    EXPECT_EQ(textIn(content(), "Price_Label"), "70元");
    // The figures follow the level: 7 gives a price of 70, 700 gems at once and 70 a day.
    EXPECT_EQ(textIn(content(), "Info_Label"), "购买后可立即获得700元宝,连续每天可领取70元宝");
    EXPECT_EQ(textIn(content(), "Number_All_Label"), "可领取:70");

    struct Case {
        bool bought, allTaken, myTaken;
        std::vector<bool> shows;  // bought mark, family claim, its mark, own claim, its mark
    } cases[] = {
        {false, false, false, {false, true, false, true, false}},
        {false, true, false, {false, false, true, true, false}},
        {true, false, false, {true, true, false, true, false}},
        {true, false, true, {true, true, false, false, true}},
        {true, true, true, {true, false, true, false, true}},
    };
    // Each taken flag swaps one claim button for its mark: exactly one of the two shows. Neither
    // depends on whether the card was bought, so the claim buttons also show on a card not yet
    // bought.
    for (const Case& c : cases) {
        cardArrives(card(2, c.bought, c.allTaken, c.myTaken));
        std::vector<bool> shows;
        // The names stand in the same order as the expected values in the table.
        for (const char* name : {"Had_Buy_Sprite", "Get_All_Button", "Get_All_Unoperate_Sprite",
                                 "Get_Myself_Button", "Get_Myself_Unoperate_Sprite"})
            shows.push_back(shown(content(), name));
        EXPECT_EQ(shows, c.shows) << c.bought << c.allTaken << c.myTaken;
    }
}

TEST_F(FamilyTempleTest, TheBuyButtonStartsThePurchaseOfTheCardsLevelUntilItIsBought) {
    openTemple();
    struct Case {
        int level;
        bool bought;
        std::vector<Json> orders;
    } cases[] = {
        {0, false, {{{"chargeCode", 301}, {"money", 10}}}},
        {7, false, {{{"chargeCode", 307}, {"money", 70}}}},
        {3, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        server.clearRequests();
        cardArrives(card(c.level, c.bought, false, false));
        tapIn(content(), "Buy_Button");
        // Collecting the arguments of every order makes a double order fail too, and an empty list
        // stands for a card already bought.
        std::vector<Json> sent;
        for (const auto& r : server.requestsOf("createOrder")) sent.push_back(r.args);
        EXPECT_EQ(sent, c.orders);
    }
}

TEST_F(FamilyTempleTest, BuyersToggleAndAClaimDrawsTheCardAgain) {
    openTemple();
    cardArrives(card(3, false, false, false));
    auto* box = content()->findDeep("Tips_Box");
    EXPECT_FALSE(box->isVisible());
    // Without buyers the box can still be opened, but it holds no lines.
    EXPECT_TRUE(box->findDeep<engine::ui::ScrollView>("Tips_ScrollView")
                    ->getInnerContainer()
                    ->getChildren()
                    .empty());
    tapIn(content(), "Show_BuyTips_Button");
    EXPECT_TRUE(box->isVisible());
    tapIn(content(), "Show_BuyTips_Button");
    EXPECT_FALSE(box->isVisible());

    // The second name is made of format and markup signs and must appear letter for letter.
    cardArrives(card(3, false, false, false, Json::array({"甲", "%s{n=[乙]}"})));
    // Looked up again, because the box fetched earlier belongs to the drawing before this answer.
    auto* scroll = content()->findDeep<engine::ui::ScrollView>("Tips_ScrollView");
    StrList lines;
    for (const auto& line : scroll->getInnerContainer()->getChildren()) {
        auto* text = dynamic_cast<engine::ui::Text*>(line.get());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->getFontSize(), 18);
        lines.push_back(text->getString());
    }
    EXPECT_EQ(lines, (StrList{"甲 (已购买)", "%s{n=[乙]} (已购买)"}));
    // Two lines of 18 need 36. The container is never lower than the visible area, so a short list
    // still fills the view.
    EXPECT_EQ(scroll->getInnerContainerSize().height,
              std::max(36.f, scroll->getContentSize().height));

    server.clearRequests();
    tapIn(content(), "Get_All_Button");
    ASSERT_EQ(server.requestsOf("getFamilyGem").size(), 1u);
    // The same request serves both claims: freeTag is true for the family's share and false for
    // the player's own.
    EXPECT_EQ(server.requestsOf("getFamilyGem")[0].args, (Json{{"freeTag", true}}));
    answered("Get_Family_Gem");
    EXPECT_EQ(toasts(), StrList{"领取成功"});
    // The answer to a claim does not switch the button itself. The card is asked for again, and
    // the mark appears with the new flags.
    EXPECT_EQ(server.requestsOf("openFamilyCard").size(), 1u);
    cardArrives(card(3, false, true, false));
    EXPECT_TRUE(shown(content(), "Get_All_Unoperate_Sprite"));

    tapIn(content(), "Get_Myself_Button");
    EXPECT_EQ(server.requestsOf("getFamilyGem").back().args, (Json{{"freeTag", false}}));
    tapIn(content(), "Help_Button");
    auto* help = childOf<mora::HelpLayer>(temple());
    ASSERT_TRUE(help);
    help->close();

    tapTab(2);
    EXPECT_FALSE(content()->findDeep("Get_All_Button")) << "a tab switch takes the card away";
}

TEST_F(FamilyTempleTest, EveryWayOutTakesItsDialogsCardsAndNamesAlong) {
    enum class Way { Close, Info, Member };
    enum class Open { Dialog, Card, Help };
    // Other parts may listen to Get_Item, so this name is compared with its earlier count and not
    // with zero.
    const size_t getItemBefore = listeners("Get_Item");
    // Nine rounds, each way out with each kind of opened layer. After Close the slot is empty and
    // openTemple starts from my family again; after the other two it starts from the screen that
    // was left open.
    for (Way way : {Way::Close, Way::Info, Way::Member}) {
        for (Open open : {Open::Dialog, Open::Card, Open::Help}) {
            // Keeps the temple alive after the hub has let go of it, so that its parent can still
            // be read afterwards. The layout and the opened layer are held for the same reason.
            engine::RefPtr<mora::Family_Member_TempleLayer> t(openTemple());
            ASSERT_TRUE(t);
            showShop();
            if (open == Open::Dialog) tapNode(cell(1));
            if (open == Open::Card) tapNode(cell(1)->findDeep("Item_Button"));
            // The help button belongs to the card, so the card has to be drawn before it can be
            // tapped.
            if (open == Open::Help) {
                cardArrives(card(1, false, false, false));
                tapIn(content(), "Help_Button");
            }
            // The order of the children is relied on next: the layout first, the opened layer
            // last.
            ASSERT_EQ(t->getChildrenCount(), 2u) << "the layout and what was opened";
            engine::RefPtr<engine::Node> layout(t->getChildren().front().get());
            engine::RefPtr<engine::Node> opened(t->getChildren().back().get());
            ASSERT_TRUE(dynamic_cast<mora::ScreenLayer<>*>(opened.get()));
            // Stepped aside, still open, so that the tap reaches the temple's own button (the
            // guard's challenge will leave from inside its pop-up).
            opened->setVisible(false);
            // The counter runs on through all nine rounds, so each round compares with its own
            // starting value.
            const size_t removed = *removals;
            server.clearRequests();
            tapIn(layout.get(), way == Way::Close  ? "Close_Button"
                                : way == Way::Info ? "Info_Button"
                                                   : "Member_Button");
            EXPECT_FALSE(t->getParent());
            EXPECT_FALSE(opened->getParent()) << "closed with the temple";
            // Zero and not a baseline: nothing but the temple listens to these names, neither the
            // hub nor the screen that follows.
            for (const auto& name : kTempleNames) EXPECT_EQ(listeners(name), 0u) << name;
            EXPECT_EQ(listeners("Get_Item"), getItemBefore);
            // Closing alone announces the removal. The two tabs put their own screen into the slot
            // instead.
            EXPECT_EQ(*removals, removed + (way == Way::Close ? 1 : 0));
            if (way == Way::Info) {
                EXPECT_EQ(server.requestsOf("openFamily").size(), 1u);
                EXPECT_TRUE(
                    dynamic_cast<mora::Family_Member_InfoLayer*>(hub->familyMineLayer.get()));
            }
            if (way == Way::Member) {
                EXPECT_EQ(server.requestsOf("getFamilyMemberInfo").size(), 1u);
                EXPECT_TRUE(
                    dynamic_cast<mora::Family_Member_ListLayer*>(hub->familyMineLayer.get()));
            }
            if (way == Way::Close) {
                EXPECT_FALSE(hub->familyMineLayer);
            }
            app.advance(0.1f);
        }
    }
}

}  // namespace
