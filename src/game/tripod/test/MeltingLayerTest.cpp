// The melting tab through real touches: which bag pieces fill the slots and in what order,
// a tap emptying a slot, the empty melting refused on the device, the tripod panel at the
// top level, the answer and the end of the animation in either order (and a refusal), the
// level-up flash and one toast per piece handed back.
#include <gtest/gtest.h>

#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "src/game/setting/HelpLayer.h"
#include "src/game/tripod/MeltingLayer.h"
#include "tests/client/EquipCardFixture.h"

namespace equiptest {
namespace {

using mora::MeltingLayer;

// A piece of the bag as the wire sends it; quality and lock override the template's.
Json bagPiece(int serverId, int quality = 1, int locked = 0) {
    // The defaults, quality 1 and unlocked, make a piece the melting takes, so a test names only
    // what should keep a piece out.
    Json p = piece(serverId, 2030);
    p["quality"] = quality;
    p["locked"] = locked;
    return p;
}

// Level 80 is the top level and is sent with maxExp 0, while other levels need 200. The attributes
// follow the level, so level 80 gives 40 * 80 = 3200 hp, the number the top level test reads back.
Json tripod(int level, int exp, int changeExp = 0) {
    return {{"level", level},           {"exp", exp},          {"maxExp", level == 80 ? 0 : 200},
            {"changeExp", changeExp},   {"power", 10 * level}, {"hp", 40 * level},
            {"nextHp", 40 * level + 40}};
}

class MeltingLayerTest : public EquipCardFixture {
protected:
    // Once the local handle goes, the host's child list keeps the layer, so the returned pointer
    // is good only until the layer is closed.
    MeltingLayer* open() {
        auto layer = MeltingLayer::create();
        host->addChild(layer.get());
        app.step();
        return layer.get();
    }
    // Lists the server ids by slot position, with -1 for an empty slot.
    std::vector<int> slots(MeltingLayer* layer) {
        std::vector<int> out;
        for (int k = 0; k < MeltingLayer::kSlots; ++k) out.push_back(layer->slotPiece(k));
        return out;
    }
    // With no request at all the result is an empty vector, which differs from a request whose six
    // entries are -1.
    std::vector<int> sent() {
        const auto* r = server.lastRequest("setTripodMelting");
        return r ? r->args["serverIds"].get<std::vector<int>>() : std::vector<int>{};
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after a
    // missed tap still run.
    void tap(MeltingLayer* layer, const std::string& name) {
        ASSERT_TRUE(app.tapIn(layer, name)) << name;
        app.step();
    }
    std::string text(MeltingLayer* layer, const std::string& name) {
        auto* t = dynamic_cast<engine::ui::Text*>(layer->findDeep(name));
        return t ? t->getString() : "<none>";
    }
};

TEST_F(MeltingLayerTest, SlotsTakeMeltablePiecesFromTheBagsEnd) {
    struct Case {
        const char* what;
        std::vector<Json> bag;
        std::vector<int> slots;
    };
    std::vector<Json> scattered;
    for (int i = 0; i < 13; ++i) {
        // Each refused piece has just one reason. Odd positions are unlocked but of quality 2,
        // even ones are of quality 1 but locked, so neither rule can hide a failure of the other.
        const bool takes = i == 3 || i == 7 || i == 12;
        // Every other piece is locked or of quality 2; the one at 7 is of quality 3.
        scattered.push_back(takes ? bagPiece(100 + i, i == 7 ? 3 : 1)
                                  : bagPiece(100 + i, i % 2 ? 2 : 1, i % 2 ? 0 : 1));
    }
    std::vector<Json> eight;
    for (int i = 0; i < 8; ++i) eight.push_back(bagPiece(200 + i));
    // Slots fill from the last bag position backwards. Ids are 100 or 200 plus the position, so
    // positions 12, 7 and 3 give 112, 107 and 103. Of the eight pieces, 201 and 200 find no slot.
    const Case cases[] = {
        {"pieces at 3, 7 and 12", scattered, {112, 107, 103, -1, -1, -1}},
        {"eight pieces", eight, {207, 206, 205, 204, 203, 202}},
        {"nothing to melt", {bagPiece(1, 2), bagPiece(2, 1, 1)}, {-1, -1, -1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hold(1, 30, c.bag);
        MeltingLayer* layer = open();
        EXPECT_EQ(slots(layer), c.slots);
        for (int k = 0; k < MeltingLayer::kSlots; ++k)
            EXPECT_EQ(layer->findDeep("Equip" + std::to_string(k) + "_Node")->isVisible(),
                      c.slots[static_cast<size_t>(k)] != -1);
        // The layer leaves the host before the next case changes the bag, so each case is read
        // from a screen opened on its own data.
        layer->close();
        app.step();
    }
}

TEST_F(MeltingLayerTest, EmptiedSlotsAreNotSentAndAllEmptyIsRefused) {
    hold(1, 30, {bagPiece(1), bagPiece(2), bagPiece(3)});
    MeltingLayer* layer = open();
    // Slot 1 holds piece 2, since the bag's end comes first. Emptying it must leave a -1 in its
    // place in the request, not move piece 1 up.
    tap(layer, "Equip1_Button");
    EXPECT_FALSE(layer->findDeep("Equip1_Node")->isVisible());
    tap(layer, "DoMelting_Button");
    EXPECT_EQ(sent(), (std::vector<int>{3, -1, 1, -1, -1, -1}));
    // This runs past the animation with no answer applied. The bag is unchanged, so the refill
    // brings back piece 2 as well.
    app.advance(2);

    // The first melting is wiped from the record, so the emptiness check below speaks only of the
    // second tap.
    server.clearRequests();
    ASSERT_EQ(slots(layer), (std::vector<int>{3, 2, 1, -1, -1, -1})) << "refilled at the end";
    for (const char* name : {"Equip0_Button", "Equip1_Button", "Equip2_Button"}) tap(layer, name);
    tap(layer, "DoMelting_Button");
    EXPECT_TRUE(server.requestsOf("setTripodMelting").empty());
    ASSERT_FALSE(tips().empty());
    EXPECT_EQ(tips().back(), "请添加熔炼装备");
    EXPECT_FALSE(layer->isAnimating());
}

TEST_F(MeltingLayerTest, AnswerAndAnimationEndInEitherOrderShowTheNextBatch) {
    for (bool answerFirst : {true, false}) {
        SCOPED_TRACE(answerFirst ? "answer during the animation" : "answer after it");
        hold(1, 30, {bagPiece(1), bagPiece(2), bagPiece(3)});
        apply({FS::change("tripod", tripod(1, 0))});
        MeltingLayer* layer = open();
        tap(layer, "Equip0_Button");  // piece 3 stays in the bag
        tap(layer, "Equip1_Button");
        tap(layer, "DoMelting_Button");
        EXPECT_TRUE(layer->isAnimating());
        // One answer for both orders: piece 1 leaves the bag and the tripod gains 20 experience.
        // The data goes in together with the event that makes the screen redraw from it.
        const auto answer = [&] {
            apply({FS::change("equipRemove", Json::array({1})),
                   FS::change("tripod", tripod(1, 20, 20))},
                  {FS::event("Tripod_Update")});
        };
        // An answer during the animation empties the slots at once, but the next batch waits for
        // the animation's end. The two advances add up to the 1.5 seconds of the other branch.
        if (answerFirst) {
            app.advance(0.5);
            answer();
            EXPECT_EQ(slots(layer), (std::vector<int>{-1, -1, -1, -1, -1, -1}));
            app.advance(1.0);
        } else {
            // Without an answer the end of the animation refills from the old bag, so piece 1
            // shows again until the answer removes it.
            app.advance(1.5);
            EXPECT_FALSE(layer->isAnimating());
            EXPECT_EQ(slots(layer), (std::vector<int>{3, 2, 1, -1, -1, -1}));
            answer();
        }
        EXPECT_FALSE(layer->isAnimating());
        // Pieces 3 and 2 were tapped out of the slots before melting, so they were never sent and
        // are offered again.
        EXPECT_EQ(slots(layer), (std::vector<int>{3, 2, -1, -1, -1, -1}));
        EXPECT_EQ(text(layer, "Exp_Label"), "20/200");
        EXPECT_TRUE(layer->findDeep("Gain_Label")) << "the gain floats";
        layer->close();
        app.step();
    }
}

TEST_F(MeltingLayerTest, ARefilledSlotShowsItsNewPiecesClassBadge) {
    Json sword = piece(1, 2011);  // a warrior's
    // Piece 2 is last in the bag and takes slot 0, and the sword takes slot 1. Once piece 2 is
    // melted the sword moves into slot 0, so the same node must go from no badge to a badge.
    hold(1, 30, {sword, bagPiece(2)});
    MeltingLayer* layer = open();
    // The badge is looked up on each call, so the check holds even if the refill replaces the
    // node.
    auto badge = [&] { return layer->findDeep("Equip0_Node")->findDeep("Job_Title"); };
    ASSERT_TRUE(badge());
    EXPECT_FALSE(badge()->isVisible()) << "a piece of no class";
    tap(layer, "Equip1_Button");
    tap(layer, "DoMelting_Button");
    app.advance(1.5);
    apply({FS::change("equipRemove", Json::array({2}))}, {FS::event("Tripod_Update")});
    ASSERT_EQ(layer->slotPiece(0), 1);
    EXPECT_TRUE(badge()->isVisible());
}

TEST_F(MeltingLayerTest, ARefusedMeltingRefillsTheSamePieces) {
    hold(1, 30, {bagPiece(1), bagPiece(2)});
    MeltingLayer* layer = open();
    tap(layer, "Equip0_Button");
    tap(layer, "DoMelting_Button");
    // The refusal carries no data change. Piece 2, emptied by hand, and piece 1, sent but not
    // melted, must both come back, and no gain may float.
    apply({}, {FS::event("Error_Info", "3083")});
    app.advance(1.5);
    EXPECT_EQ(slots(layer), (std::vector<int>{2, 1, -1, -1, -1, -1}));
    EXPECT_FALSE(layer->findDeep("Gain_Label"));
}

TEST_F(MeltingLayerTest, TheTopLevelReadsFullAndTheFlashFades) {
    hold(1, 30, {});
    apply({FS::change("tripod", tripod(80, 0))});
    MeltingLayer* layer = open();
    for (const char* name : {"HpNext_Label", "MpNext_Label", "MinAtkNext_Label", "MaxAtkNext_Label",
                             "MinDefNext_Label", "MaxDefNext_Label"})
        EXPECT_EQ(text(layer, name), "满级") << name;
    EXPECT_EQ(text(layer, "HpCur_Label"), "3200");
    // The search starts inside the tripod panel, so a label of the same name elsewhere on the
    // screen cannot be taken for it.
    auto* level =
        dynamic_cast<engine::ui::Text*>(layer->findDeep("Panel_Tripod")->findDeep("Level_Label"));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->getString(), "80");
    EXPECT_FALSE(layer->findDeep("Gain_Label")) << "never at the first drawing";

    engine::Node* flash = layer->findDeep("Upgrade_Effect");
    apply({}, {FS::event("Melting_Upgrade")});
    EXPECT_TRUE(flash->isVisible());
    EXPECT_EQ(flash->getOpacity(), 225);
    // The flash starts at opacity 225 and must be hidden again, not merely faded, after 1.1
    // seconds.
    app.advance(1.1);
    EXPECT_FALSE(flash->isVisible());
}

// The flash's frame carries 100 units of glow beyond its sheet; the sheet alone is
// stretched over the attribute panel, so a frame no taller than the glow could not cover it.
TEST_F(MeltingLayerTest, TheFlashSheetCoversTheAttributePanel) {
    hold(1, 30, {});
    MeltingLayer* layer = open();
    engine::Node* flash = layer->findDeep("Upgrade_Effect");
    engine::Node* panel = layer->findDeep("Panel_Attr");
    ASSERT_TRUE(flash && panel);
    const float own = flash->getContentSize().height;
    // The height must exceed the 100 units of glow, or the sheet's height would be zero or
    // negative. As an example, a frame of 300 over a panel of 400 needs a vertical scale of 400 /
    // (300 - 100) = 2.
    ASSERT_GT(own, 100.f);
    EXPECT_FLOAT_EQ((own - 100) * flash->getScaleY(), panel->getContentSize().height);
}

TEST_F(MeltingLayerTest, HelpShowsTheTripodTopicOverTheScreen) {
    hold(1, 30, {});
    MeltingLayer* layer = open();
    tap(layer, "Help_Button");
    mora::HelpLayer* help = nullptr;
    // Only direct children are searched, so a help screen put on the host instead of this layer
    // would not be found.
    for (const auto& child : layer->getChildren())
        if (auto* h = dynamic_cast<mora::HelpLayer*>(child.get())) help = h;
    ASSERT_TRUE(help);
    EXPECT_EQ(help->getParent(), layer);
}

TEST_F(MeltingLayerTest, EachPieceHandedBackGetsItsOwnToast) {
    hold(1, 30, {bagPiece(1), bagPiece(2)});
    open();
    const size_t before = tips().size();
    // The event's text is a list of server ids, each closed by a bar. The last bar must not count
    // as one more piece: ids 1 and 2 give two toasts.
    apply({}, {FS::event("Get_EquipList_Msg", "1|99|2|")});
    const auto shown = tips();
    ASSERT_EQ(shown.size(), before + 2) << "the unknown id 99 is skipped";
    EXPECT_EQ(shown.back().find('*'), std::string::npos) << "no count";
}

}  // namespace
}  // namespace equiptest
