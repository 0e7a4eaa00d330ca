// The spirit raising tab through real touches: the worn artifacts as rows and the one in the
// middle, feeds taken on demand from the bag's end, the cost and the preview they bring, the
// top spirit level, the raise sent or refused on the device, the answer's redraw, and the two
// tabs replacing each other with only their own listeners.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/game/tripod/MeltingLayer.h"
#include "src/game/tripod/SwallowLayer.h"
#include "tests/client/EquipCardFixture.h"
#include "tests/support/ChildOf.h"

namespace equiptest {
namespace {

using engine::test::childOf;
using mora::SwallowLayer;

// An artifact as the wire sends it: quality 2, its spirit level and experience, worn in a
// slot or (slot 0) in the bag.
Json artifact(int serverId, int slot = 0, int spiritLevel = 1, int spiritExp = 0, int quality = 2,
              int locked = 0) {
    Json p = piece(serverId, 2030, slot);
    p["quality"] = quality;
    p["locked"] = locked;
    p["swallowLevel"] = spiritLevel;
    p["swallowExp"] = spiritExp;
    p["region"] = 1;
    return p;
}

class SwallowLayerTest : public EquipCardFixture {
protected:
    SwallowLayer* open() {
        auto layer = SwallowLayer::create();
        host->addChild(layer.get());
        app.step();
        return layer.get();
    }
    std::vector<int> feeds(SwallowLayer* layer) {
        std::vector<int> out;
        for (int k = 0; k < SwallowLayer::kFeeds; ++k) out.push_back(layer->feed(k));
        return out;
    }
    void tap(engine::Node* layer, const std::string& name) {
        ASSERT_TRUE(app.tapIn(layer, name)) << name;
        app.step();
    }
    std::string text(engine::Node* layer, const std::string& name) {
        auto* t = dynamic_cast<engine::ui::Text*>(layer->findDeep(name));
        return t ? t->getString() : "<none>";
    }
    std::string cost(SwallowLayer* layer) {
        return text(layer->findDeep("Panel_Use"), "Number_Label");
    }
    float bar(SwallowLayer* layer) {
        auto* b = dynamic_cast<engine::ui::LoadingBar*>(layer->findDeep("Exp_Progress"));
        return b ? b->getPercent() : -1;
    }
    bool selectShown(SwallowLayer* layer, int slot) {
        engine::Node* row = layer->findDeep("Row_" + std::to_string(slot));
        engine::Node* mark = row ? row->findDeep("Select_Sprite") : nullptr;
        return mark && mark->isVisible();
    }
    static int spiritNeed(int level) {
        return mora::GlobalData::getInstance()->getEquipSwallowNeedExp(level).value_or(-1);
    }
    // What a feed of that spirit level and experience is worth by the shipped table.
    static long long worth(int level, int exp) {
        return exp +
               mora::GlobalData::getInstance()->getEquipSwallowTotalExp(level - 1).value_or(0);
    }
};

TEST_F(SwallowLayerTest, WornArtifactsAreRowsAndTheSelectedOneIsTheTarget) {
    // A plain piece in slot 1 gets no row; artifacts of quality 2 and 3 in slots 2 and 7 do.
    hold(1, 30, {artifact(1), artifact(2)},
         {piece(30, 2030, 1), artifact(31, 2, 3, 40), artifact(37, 7, 1, 0, 3)});
    SwallowLayer* layer = open();
    EXPECT_TRUE(layer->findDeep("Row_2"));
    EXPECT_TRUE(layer->findDeep("Row_7"));
    EXPECT_FALSE(layer->findDeep("Row_1"));
    EXPECT_TRUE(selectShown(layer, 2));
    EXPECT_FALSE(selectShown(layer, 7));
    EXPECT_EQ(layer->target(), 31);
    EXPECT_TRUE(layer->findDeep("Equip_Middle_Node")->isVisible());
    EXPECT_EQ(text(layer, "Current_Label"), "神器灵性【3】");
    EXPECT_EQ(text(layer, "Next_Label"), "神器灵性【4】");
    const auto* store = mora::GlobalData::getInstance();
    EXPECT_EQ(text(layer, "Current_Attr"), store->getEquipSwallowAttrByRegion(2, 1).value());
    EXPECT_EQ(text(layer, "Next_Attr"), store->getEquipSwallowAttrByRegion(3, 1).value());
    EXPECT_EQ(text(layer, "Exp_Label"), "40/" + std::to_string(spiritNeed(3)));
    EXPECT_EQ(feeds(layer), (std::vector<int>{-1, -1, -1, -1})) << "feeds come on demand only";

    tap(layer, "AddEquip_Button");
    ASSERT_EQ(layer->feed(0), 2);
    tap(layer, "Row_7");
    EXPECT_EQ(layer->target(), 37);
    EXPECT_TRUE(selectShown(layer, 7));
    EXPECT_FALSE(selectShown(layer, 2));
    EXPECT_EQ(text(layer, "Current_Label"), "神器灵性【1】");
    EXPECT_EQ(feeds(layer), (std::vector<int>{-1, -1, -1, -1})) << "a new target empties them";
    EXPECT_EQ(cost(layer), "：0");
}

TEST_F(SwallowLayerTest, FeedsComeFromTheBagsEndAndPriceTheirWorth) {
    struct Case {
        const char* what;
        std::vector<Json> bag;
        std::vector<int> feeds;
        const char* tip;  // the toast, when nothing is taken
    };
    std::vector<Json> six;
    for (int i = 0; i < 6; ++i) six.push_back(artifact(100 + i));
    const Case cases[] = {
        {"six artifacts", six, {105, 104, 103, 102}, nullptr},
        {"locked and plain pieces are skipped",
         {artifact(1), artifact(2, 0, 1, 0, 3), artifact(3, 0, 1, 0, 2, 1), piece(4, 2030)},
         {2, 1, -1, -1},
         nullptr},
        {"none unlocked",
         {artifact(1, 0, 1, 0, 2, 1), piece(2, 2030)},
         {-1, -1, -1, -1},
         "背包中没有未加锁的神器"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hold(1, 30, c.bag, {artifact(50, 1)});
        SwallowLayer* layer = open();
        tap(layer, "AddEquip_Button");
        EXPECT_EQ(feeds(layer), c.feeds);
        for (int k = 0; k < SwallowLayer::kFeeds; ++k)
            EXPECT_EQ(layer->findDeep("Equip" + std::to_string(k) + "_Node")->isVisible(),
                      c.feeds[static_cast<size_t>(k)] != -1);
        if (c.tip) {
            EXPECT_EQ(tips().back(), c.tip);
        }
        layer->close();
        app.step();
    }

    // Feeds of 5 and 7 experience within level 1, and one of level 2: the cost is their
    // worth times 20000, in 64 bits; a tap takes one out again.
    hold(1, 30, {artifact(1, 0, 2, 0), artifact(2, 0, 1, 7), artifact(3, 0, 1, 5)},
         {artifact(50, 1)});
    SwallowLayer* layer = open();
    tap(layer, "AddEquip_Button");
    EXPECT_EQ(text(layer->findDeep("Equip2_Node"), "Swallow_Label"), "(2)");
    const long long all = worth(1, 5) + worth(1, 7) + worth(2, 0);
    EXPECT_EQ(cost(layer), "：" + std::to_string(all * 20000));
    tap(layer, "Equip2_Button");
    EXPECT_EQ(feeds(layer), (std::vector<int>{3, 2, -1, -1}));
    EXPECT_EQ(cost(layer), "：" + std::to_string((worth(1, 5) + worth(1, 7)) * 20000));
}

TEST_F(SwallowLayerTest, ThePreviewAddsTheFeedsAndTheTopLevelReadsFull) {
    // 60 of 100 within level 1 and a feed worth 70: 130 of 100, a full bar.
    const int need = spiritNeed(1);
    ASSERT_GT(need, 60);
    const int feedExp = 70 - static_cast<int>(worth(1, 0));
    ASSERT_GE(feedExp, 0);
    hold(1, 30, {artifact(1, 0, 1, feedExp)}, {artifact(50, 1, 1, need - 40)});
    SwallowLayer* layer = open();
    EXPECT_EQ(text(layer, "Exp_Label"), std::to_string(need - 40) + "/" + std::to_string(need));
    EXPECT_FLOAT_EQ(bar(layer), (need - 40) * 100.f / need);
    tap(layer, "AddEquip_Button");
    EXPECT_EQ(text(layer, "Exp_Label"), std::to_string(need + 30) + "/" + std::to_string(need));
    EXPECT_FLOAT_EQ(bar(layer), 100.f);
    layer->close();
    app.step();

    // A target at level 10 reads full everywhere and is still sent.
    hold(1, 30, {artifact(1)}, {artifact(50, 1, 10, 0)});
    layer = open();
    for (const char* name : {"Next_Label", "Next_Attr", "Exp_Label"})
        EXPECT_EQ(text(layer, name), "已满级") << name;
    EXPECT_FLOAT_EQ(bar(layer), 100.f);
    tap(layer, "AddEquip_Button");
    EXPECT_EQ(text(layer, "Exp_Label"), "已满级");
    tap(layer, "DoSwallow_Button");
    ASSERT_TRUE(server.lastRequest("setTripodSwallow"));
    EXPECT_EQ(server.lastRequest("setTripodSwallow")->args,
              (Json{{"feeds", {1, -1, -1, -1}}, {"target", 50}}));
}

TEST_F(SwallowLayerTest, RaisingNeedsATargetAndAFeedAndTheAnswerRedraws) {
    // No artifact worn: no rows, no middle, and a raise with feeds is refused on the device.
    hold(1, 30, {artifact(1), artifact(2)}, {piece(30, 2030, 1)});
    SwallowLayer* layer = open();
    EXPECT_FALSE(layer->findDeep("Row_1"));
    EXPECT_FALSE(layer->findDeep("Equip_Middle_Node")->isVisible());
    EXPECT_EQ(layer->target(), -1);
    tap(layer, "AddEquip_Button");
    EXPECT_EQ(layer->feed(0), 2);
    tap(layer, "DoSwallow_Button");
    EXPECT_TRUE(server.requestsOf("setTripodSwallow").empty());
    EXPECT_EQ(tips().back(), "请添加升灵所需装备");
    layer->close();
    app.step();

    // A target without feeds is refused the same way.
    hold(1, 30, {artifact(1), artifact(2)}, {artifact(50, 1)});
    layer = open();
    tap(layer, "DoSwallow_Button");
    EXPECT_TRUE(server.requestsOf("setTripodSwallow").empty());
    EXPECT_EQ(tips().back(), "请添加升灵所需装备");

    tap(layer, "AddEquip_Button");
    tap(layer, "DoSwallow_Button");
    ASSERT_EQ(server.requestsOf("setTripodSwallow").size(), 1u);
    EXPECT_EQ(server.lastRequest("setTripodSwallow")->args,
              (Json{{"feeds", {2, 1, -1, -1}}, {"target", 50}}));
    // The answer: the feeds gone, the target one level up.
    apply({FS::change("equipRemove", Json::array({1, 2})),
           FS::change("equipMerge", Json::array({artifact(50, 1, 2, 15)}))},
          {FS::event("Tripod_Swallow")});
    EXPECT_EQ(feeds(layer), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(cost(layer), "：0");
    EXPECT_EQ(text(layer, "Current_Label"), "神器灵性【2】");
    EXPECT_EQ(text(layer, "Exp_Label"), "15/" + std::to_string(spiritNeed(2)));

    // Taken off meanwhile: the panel empties and the bar drops.
    apply({FS::change("wearEquip", Json::array())}, {FS::event("Tripod_Swallow")});
    EXPECT_EQ(text(layer, "Current_Label"), "");
    EXPECT_EQ(text(layer, "Next_Attr"), "");
    EXPECT_FLOAT_EQ(bar(layer), 0.f);
}

TEST_F(SwallowLayerTest, TheTabsReplaceEachOtherAndToastOnce) {
    hold(1, 30, {artifact(1)}, {artifact(50, 1)});
    apply({FS::change("tools", Json::array({{{"toolsId", 1022}, {"quantity", 2}}}))});
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    const size_t before = events.customListenerCount("Get_Item_Msg");
    auto melting = mora::MeltingLayer::create();
    host->addChild(melting.get());
    app.step();
    tap(melting.get(), "Swallow_Button");
    SwallowLayer* layer = childOf<SwallowLayer>(host.get());
    ASSERT_TRUE(layer);
    EXPECT_FALSE(childOf<mora::MeltingLayer>(host.get()));
    EXPECT_EQ(events.customListenerCount("Get_Item_Msg"), before + 1);
    EXPECT_EQ(events.customListenerCount("Tripod_Update"), 0u) << "melting's went with it";

    size_t shown = tips().size();
    apply({}, {FS::event("Get_Item_Msg", "1#1022|2")});
    EXPECT_EQ(tips().size(), shown + 1);

    tap(layer, "Melting_Button");
    auto* back = childOf<mora::MeltingLayer>(host.get());
    ASSERT_TRUE(back);
    EXPECT_FALSE(childOf<SwallowLayer>(host.get()));
    EXPECT_EQ(events.customListenerCount("Tripod_Swallow"), 0u);
    shown = tips().size();
    apply({}, {FS::event("Get_Item_Msg", "1#1022|2"), FS::event("Get_EquipList_Msg", "1|")});
    EXPECT_EQ(tips().size(), shown + 2) << "one toast each, from the melting tab alone";

    // Spirit raising's back raises no badge recount; melting's does.
    int recounts = 0;
    auto counter =
        events.addCustomListener("Check_New_Tip", [&](const engine::EventCustom&) { ++recounts; });
    tap(back, "Swallow_Button");
    layer = childOf<SwallowLayer>(host.get());
    ASSERT_TRUE(layer);
    tap(layer, "Back_Button");
    EXPECT_FALSE(childOf<SwallowLayer>(host.get()));
    EXPECT_EQ(recounts, 0);
    EXPECT_EQ(events.customListenerCount("Get_Item_Msg"), before);
    melting = mora::MeltingLayer::create();
    host->addChild(melting.get());
    app.step();
    tap(melting.get(), "Back_Button");
    EXPECT_EQ(recounts, 1);
    EXPECT_FALSE(childOf<mora::MeltingLayer>(host.get()));
    events.removeListener(counter);
}

}  // namespace
}  // namespace equiptest
