// The equipment card through real touches on a test host: the wear road (class, level,
// slot and hand), the buttons of each mode and quality, the name, texts and attributes it
// shows, a record that stays the piece's own, a refused wear put back, and a card built
// without a piece.
#include <gtest/gtest.h>

#include <optional>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "src/game/effect/Effect.h"
#include "src/moraDefine.h"
#include "src/tips/ErrorInfo.h"
#include "tests/client/EquipCardFixture.h"

namespace equiptest {
namespace {

using mora::EquipTipsLayer;
namespace Mode = mora::EquipTipsMode;
namespace Slot = mora::WearRegion;
using Strings = std::vector<std::string>;

// Reads back what an open card shows, by node name. The string helpers return plain values so that
// the tests can compare whole lists and texts at once.
class EquipTipsLayerTest : public EquipCardFixture {
protected:
    std::string frameOf(EquipTipsLayer* card, const std::string& name) {
        auto* sprite = in<engine::Sprite>(card, name);
        // A null sprite gives an empty name, which fails the comparison in the test instead of
        // ending the run with a crash. textOf does the same for texts.
        return sprite ? sprite->getDisplayFrameName() : "";
    }
    std::string textOf(EquipTipsLayer* card, const std::string& name) {
        auto* text = in<engine::ui::Text>(card, name);
        return text ? text->getString() : "";
    }
    bool shown(EquipTipsLayer* card, const std::string& name) {
        engine::Node* node = card->findDeep(name);
        // A missing node is reported here as well as returned as false; otherwise a test that
        // expects a hidden button would pass when the button does not exist.
        EXPECT_TRUE(node) << name;
        return node && node->isVisible();
    }
    // The lines of the attribute list in the card's scroll.
    Strings attributes(EquipTipsLayer* card) {
        Strings out;
        auto* scroll = in<engine::ui::ScrollView>(card, "Attr_Scroll");
        // Goes down two levels: the scroll's inner container holds the list the record built, and
        // the list holds the lines. Children that are not texts are skipped.
        for (const auto& list : scroll->getInnerContainer()->getChildren())
            for (const auto& line : list->getChildren())
                if (auto* t = dynamic_cast<engine::ui::Text*>(line.get()))
                    out.push_back(t->getString());
        return out;
    }
    // The frames the icon's decorations start from ("star1", "turn").
    Strings decorations(EquipTipsLayer* card) {
        Strings out;
        for (const auto& child : in<engine::Sprite>(card, "Equip_Sprite")->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            // The icon may have other children, so only tagged sprites count as decorations.
            if (!sprite || child->getTag() != mora::kEquipEffectTag) continue;
            const std::string frame = sprite->getDisplayFrameName();
            // Cuts at the first underscore: "star1_01.png" gives "star1".
            out.push_back(frame.substr(0, frame.find('_')));
        }
        return out;
    }
};

// Each row puts one piece in the bag, taps the wear button and compares the request, the store and
// the host's call. The level rows stand on both sides of the limit: a level 10 piece passes for a
// role of level 5 and is refused for level 4.
TEST_F(EquipTipsLayerTest, TheWearRoadChecksClassAndLevelAndPicksTheSlotAndHand) {
    const std::vector<Json> none;
    // level, bag, worn and wearType set the scene; the rest is what must come out. tip is read
    // only in refused rows, hand and call only in accepted ones. A third number in piece() is the
    // slot the piece is worn on: 6 and 8 are the left and right bracelet, 7 and 9 the left and
    // right ring. With bracelets of equal power on 6 and 8 the card must therefore take slot 8 and
    // send hand 1.
    struct Case {
        const char* what;
        int level;
        std::vector<Json> bag, worn;
        int wearType;
        int slot;  // 0: refused on the device
        int hand;
        std::string tip;
        std::string call;
    } cases[] = {
        {"a piece of every class",
         1,
         {piece(1, 2030)},
         none,
         Slot::NOTHING,
         3,
         0,
         "",
         "updateFliter"},
        {"another class's piece",
         30,
         {piece(1, 2012)},
         none,
         Slot::NOTHING,
         0,
         0,
         "角色职业不符",
         ""},
        {"five levels above", 5, {piece(1, 2111)}, none, Slot::NOTHING, 1, 0, "", "updateFliter"},
        {"six levels above", 4, {piece(1, 2111)}, none, Slot::NOTHING, 0, 0, "角色等级不足", ""},
        {"bracelet, both free",
         10,
         {piece(1, 2060)},
         none,
         Slot::NOTHING,
         6,
         0,
         "",
         "updateFliter"},
        {"bracelet, left taken",
         10,
         {piece(1, 2060)},
         {piece(2, 2160, 6)},
         Slot::NOTHING,
         8,
         1,
         "",
         "updateFliter"},
        {"bracelet, equal power",
         10,
         {piece(1, 2160)},
         {piece(2, 2060, 6), piece(3, 2060, 8)},
         Slot::NOTHING,
         8,
         1,
         "",
         "updateFliter"},
        {"bracelet, left weaker",
         10,
         {piece(1, 2160)},
         {piece(2, 2060, 6), piece(3, 2160, 8)},
         Slot::NOTHING,
         6,
         0,
         "",
         "updateFliter"},
        {"bracelet, right weaker",
         10,
         {piece(1, 2160)},
         {piece(2, 2160, 6), piece(3, 2060, 8)},
         Slot::NOTHING,
         8,
         1,
         "",
         "updateFliter"},
        {"ring, both free", 10, {piece(1, 2070)}, none, Slot::NOTHING, 7, 0, "", "updateFliter"},
        {"ring, left taken",
         10,
         {piece(1, 2070)},
         {piece(2, 2070, 7)},
         Slot::NOTHING,
         9,
         1,
         "",
         "updateFliter"},
        {"ring, equal power",
         10,
         {piece(1, 2070)},
         {piece(2, 2170, 7), piece(3, 2170, 9)},
         Slot::NOTHING,
         9,
         1,
         "",
         "updateFliter"},
        {"ring, left weaker",
         10,
         {piece(1, 2070)},
         {piece(2, 2070, 7), piece(3, 2170, 9)},
         Slot::NOTHING,
         7,
         0,
         "",
         "updateFliter"},
        {"the opener's right ring", 10, {piece(1, 2070)}, none, Slot::RRING, 9, 1, "", "wear:1"},
        {"the opener's weapon slot",
         10,
         {piece(1, 2011)},
         {piece(2, 2111, 1)},
         Slot::WEAPON,
         1,
         0,
         "",
         "wear:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hold(1, c.level, c.bag, c.worn);
        // The rows share one server and one host, so what the row before left there is cleared;
        // otherwise the exact counts below would be wrong.
        server.clearRequests();
        host->calls.clear();
        // Position 0 is the row's only bag piece. wearType is the slot the opener asks for, or
        // NOTHING to let the card choose.
        EquipTipsLayer* card = open(0, c.wearType, Mode::Package);
        ASSERT_TRUE(card->record());
        tap(card, "Right_Button");
        // Every wear closes the card, a refused one too.
        EXPECT_EQ(openCard(), nullptr);
        auto sent = server.requestsOf("setEquipWear");
        if (c.slot == 0) {
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(host->calls.empty());
            ASSERT_FALSE(tips().empty());
            EXPECT_EQ(tips().back(), c.tip);
            // A refusal leaves the piece in the bag.
            EXPECT_EQ(mora::GlobalData::getInstance()->getEquipItemCount(), 1);
        } else {
            // An assertion that stops the test, since the next line reads the first request.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].args, (Json{{"serverId", 1}, {"hand", c.hand}}));
            // The store shows it worn at once, before any answer.
            auto* worn = mora::GlobalData::getInstance()->getWearEquip(c.slot);
            ASSERT_TRUE(worn);
            EXPECT_EQ(worn->getServerId(), 1);
            // Exactly one call, and its kind depends on who chose the slot: updateFliter when the
            // card did, wear with the server id when the opener did.
            EXPECT_EQ(host->calls, Strings{c.call});
        }
        app.advance(5);  // the tip goes
    }
}

// The bag rows of quality 2 and 3 lie on both sides of the rank-up limit: the first still offers
// the sale, the second the rank-up. The last two rows show that neither a worn piece opened for
// show only nor another player's piece gets any action.
TEST_F(EquipTipsLayerTest, ButtonsFollowTheModeAndTheQuality) {
    struct Case {
        const char* what;
        std::vector<Json> bag, worn, other;
        int mode;
        int wearType;
        const char* left;  // null: no actions, only the close button
        const char* right;
    } cases[] = {
        {"bag, quality 1",
         {piece(1, 2011)},
         {},
         {},
         Mode::Package,
         Slot::NOTHING,
         "equip_sold_title.png",
         "equip_wear_title.png"},
        {"bag, artifact of quality 2",
         {piece(1, 2311)},
         {},
         {},
         Mode::Package,
         Slot::NOTHING,
         "equip_sold_title.png",
         "equip_wear_title.png"},
        {"bag, quality 3",
         {piece(1, 2711)},
         {},
         {},
         Mode::Package,
         Slot::NOTHING,
         "upgrade_title.png",
         "equip_wear_title.png"},
        {"worn",
         {},
         {piece(1, 2011, 1)},
         {},
         Mode::Wear,
         Slot::WEAPON,
         "equip_takeout_title.png",
         "equip_strengthen_title.png"},
        {"worn, shown only",
         {},
         {piece(1, 2011, 1)},
         {},
         Mode::WearShowOnly,
         Slot::WEAPON,
         nullptr,
         nullptr},
        {"another player's",
         {},
         {},
         {piece(5, 2011, 1)},
         Mode::OtherWear,
         Slot::WEAPON,
         nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hold(1, 30, c.bag, c.worn);
        // Sent in every row, with an empty list where the row names no pieces of another player.
        apply({FS::change("playerData", {{"roleId", 8}, {"wearEquip", Json(c.other)}})});
        EquipTipsLayer* card = open(0, c.wearType, c.mode);
        ASSERT_TRUE(card->record());
        // The left title doubles as the switch: a row without one expects the three action buttons
        // hidden and the close button shown.
        const bool acts = c.left != nullptr;
        for (const char* name : {"Left_Button", "Right_Button", "Smelting_Button"})
            EXPECT_EQ(shown(card, name), acts) << name;
        EXPECT_EQ(shown(card, "Close_Button"), !acts);
        if (acts) {
            EXPECT_EQ(frameOf(card, "leftBtn_title"), c.left);
            EXPECT_EQ(frameOf(card, "RightBtn_title"), c.right);
        }
        // Taps the button that belongs to the mode, as Close_Button is hidden on a card with
        // actions. Both must close the card.
        tap(card, acts ? "Back_Button" : "Close_Button");
        EXPECT_EQ(openCard(), nullptr);
    }
    // The character screen's worn card shows the refine button in any case.
    hold(1, 30, {}, {piece(1, 2011, 1)});
    EXPECT_TRUE(shown(open(0, Slot::WEAPON, Mode::Wear, -1, 0, true), "Smelting_Button"));
}

TEST_F(EquipTipsLayerTest, EachActionSendsItsRequestCallsBackAndCloses) {
    // Bag position 0 holds a piece of quality 1, which can be sold, and position 1 one of quality
    // 3, which can be ranked up. The third piece is worn on slot 1.
    hold(1, 30, {piece(1, 2011), piece(2, 2711)}, {piece(3, 2111, 1)});
    tap(open(0, Slot::NOTHING, Mode::Package), "Left_Button");
    ASSERT_EQ(server.requestsOf("setEquipSell").size(), 1u);
    // The request names the server id 1, not the bag position 0 the card was opened with.
    EXPECT_EQ(server.requestsOf("setEquipSell")[0].args, (Json{{"serverId", 1}}));
    // A sale shows when the answer comes: the store keeps the piece until then.
    EXPECT_EQ(mora::GlobalData::getInstance()->getEquipItemCount(), 2);
    EXPECT_EQ(openCard(), nullptr);

    tap(open(0, Slot::WEAPON, Mode::Wear), "Left_Button");
    ASSERT_EQ(server.requestsOf("setEquipUnwear").size(), 1u);
    EXPECT_EQ(server.requestsOf("setEquipUnwear")[0].args, (Json{{"serverId", 3}}));
    // The host is told the slot, 1, while the request above carried the piece's id, 3.
    EXPECT_EQ(host->calls, Strings{"takeoff:1"});
    EXPECT_EQ(openCard(), nullptr);

    // Rank-up, strengthen and refining close the card and send nothing yet.
    const size_t sent = server.requests().size();
    // Position 1 is the quality 3 piece, so this same left button opens the rank-up screen instead
    // of selling.
    tap(open(1, Slot::NOTHING, Mode::Package), "Left_Button");
    EXPECT_EQ(openCard(), nullptr);
    tap(open(0, Slot::WEAPON, Mode::Wear), "Right_Button");
    EXPECT_EQ(openCard(), nullptr);
    tap(open(0, Slot::NOTHING, Mode::Package), "Smelting_Button");
    EXPECT_EQ(openCard(), nullptr);
    // Compared with the count taken before the three taps, so a request of any kind would show,
    // not just the ones this test names.
    EXPECT_EQ(server.requests().size(), sent);
}

// The rows part the two conditions of the prefix: quality 1 at level 15 has the level but not the
// quality, and the artifact at 14 has the quality but not the level. Only artifacts at 15 get it,
// also one for every class. A level of -1 shows the record's own, here 0, so that name has no
// suffix.
TEST_F(EquipTipsLayerTest, TheNameCarriesTheLevelAndAnArtifactItsClassPrefix) {
    struct Case {
        const char* what;
        int templateId;
        int level;  // shown
        std::string name;
        int colorIndex;
        std::string job;
        std::optional<std::string> jobTitle;
        std::string itemLevel, description, region;
    } cases[] = {
        {"quality 1 at level 0", 2111, -1, "精铁剑", 2, "职业：战士", "equip_warrior_title.png",
         "Lv10", "描述：10级武器", "位置：武器"},
        {"quality 1 at level 15", 2111, 15, "精铁剑+15", 2, "职业：战士", "equip_warrior_title.png",
         "Lv10", "描述：10级武器", "位置：武器"},
        {"class-2 artifact at 14", 2312, 14, "赤金法杖+14", 6, "职业：法师",
         "equip_magician_title.png", "Lv30", "描述：30级武器", "位置：武器"},
        {"class-2 artifact at 15", 2312, 15, "【仙】赤金法杖+15", 6, "职业：法师",
         "equip_magician_title.png", "Lv30", "描述：30级武器", "位置：武器"},
        {"artifact of every class at 15", 2320, 15, "【魔】赤金战甲+15", 6, "职业：通用",
         std::nullopt, "Lv30", "描述：30级护甲", "位置：衣服"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hold(1, 30, {piece(1, c.templateId)});
        EquipTipsLayer* card = open(0, Slot::NOTHING, Mode::Package, c.level);
        EXPECT_EQ(textOf(card, "EquipName_Label"), c.name);
        // The name and the icon's frame must follow the same colour index: 6 for the artifacts,
        // whatever colour the piece itself has.
        EXPECT_EQ(in<engine::ui::Text>(card, "EquipName_Label")->getTextColor(),
                  *mora::colorType(c.colorIndex));
        // The frame's file is the index in two digits: 6 gives "06.png".
        char frame[16];
        std::snprintf(frame, sizeof frame, "%02d.png", c.colorIndex);
        EXPECT_EQ(frameOf(card, "Color_Sprite"), frame);
        EXPECT_EQ(textOf(card, "Job_Label"), c.job);
        // A piece for every class has no title picture, so the sprite must be hidden, and its
        // frame is not looked at.
        EXPECT_EQ(shown(card, "Job_Title"), c.jobTitle.has_value());
        if (c.jobTitle) {
            EXPECT_EQ(frameOf(card, "Job_Title"), *c.jobTitle);
        }
        EXPECT_EQ(in<engine::ui::TextBMFont>(card, "Level_Label")->getString(), c.itemLevel);
        EXPECT_EQ(textOf(card, "Desc_Text"), c.description);
        EXPECT_EQ(textOf(card, "Region_Label"), c.region);
        // The icon's file is the last three digits of the template id: 2312 gives "312.png".
        EXPECT_EQ(frameOf(card, "Equip_Sprite"), std::to_string(c.templateId % 1000) + ".png");
        // Removed and stepped so that the next row starts without this card on the host.
        card->removeFromParent();
        app.step();
    }
}

TEST_F(EquipTipsLayerTest, APreviewShowsAnotherLevelWithThePiecesOwnPowerAndIcon) {
    // The last two numbers are the slot, 1, and the strengthen level, 12, which the first card
    // shows because no level is passed.
    hold(1, 30, {}, {piece(1, 2311, 1, 12)});  // 80-160 physical attack
    EquipTipsLayer* own = open(0, Slot::WEAPON, Mode::WearShowOnly);
    EXPECT_EQ(textOf(own, "EquipName_Label"), "赤金剑+12");
    // Twelve steps: ten of 5 % and two of 8 %.
    EXPECT_EQ(attributes(own), Strings{"物攻：132-265"});
    own->removeFromParent();
    app.step();

    // The same worn piece at level 13: the name and the attributes must move on, while the power
    // and the icon stay with the record.
    EquipTipsLayer* next = open(0, Slot::WEAPON, Mode::WearShowOnly, 13);
    EXPECT_EQ(textOf(next, "EquipName_Label"), "赤金剑+13");
    // Level 13 adds a third step of 8 %, which makes 74 % in all: 80 × 1.74 = 139.2 and 160 × 1.74
    // = 278.4, with the fractions dropped. At level 12 the 66 % give 132.8 and 265.6, cut in the
    // same way.
    EXPECT_EQ(attributes(next), Strings{"物攻：139-278"});
    EXPECT_EQ(in<engine::ui::TextAtlas>(next, "Power_Label")->getString(), "800");
    // The icon keeps the stars of level 12 (13 would bring the next ones) and the glow.
    EXPECT_EQ(decorations(next), (Strings{"star1", "turn"}));
}

// Follows one record through two answers: a merge that raises its level while the card is open,
// and a refusal that undoes the wear the store had already shown.
TEST_F(EquipTipsLayerTest, TheCardsRecordSeesAnswersAndAWearRefusedIsPutBack) {
    // Registered before the tap so that the Error_Info event of the answer turns into the tip
    // checked at the end.
    engine::ListenerHandle errors = mora::ErrorInfo::registerEventListener();
    // The worn bracelet takes the left slot, 6, so the card must choose the free slot 8 and send
    // hand 1.
    hold(1, 10, {piece(1, 2060)}, {piece(2, 2060, 6)});
    EquipTipsLayer* card = open(0, Slot::NOTHING, Mode::Package);
    // Kept as a plain pointer to compare identity: an update must change this very object, not put
    // another in its place.
    mora::EquipItem* record = card->record();
    apply({FS::change("equipMerge", Json::array({piece(1, 2060, 0, 4)}))});
    EXPECT_EQ(card->record(), record);
    EXPECT_EQ(record->getStrengthenLevel(), 4);

    // Prepared before the tap, so it is ready when the request arrives. It lists the piece in the
    // bag again and only the other bracelet as worn, and adds the error event.
    server.answer("setEquipWear",
                  FS::answerOf({FS::change("equipBag", Json::array({piece(1, 2060, 0, 4)})),
                                FS::change("wearEquip", Json::array({piece(2, 2060, 6)}))},
                               {FS::event("Error_Info", "3071"), FS::event("Update_Wear"),
                                FS::event("Update_Equip")}));
    tap(card, "Right_Button");
    ASSERT_EQ(server.requestsOf("setEquipWear").size(), 1u);
    EXPECT_EQ(server.requestsOf("setEquipWear")[0].args, (Json{{"serverId", 1}, {"hand", 1}}));
    mora::GlobalData* store = mora::GlobalData::getInstance();
    // The store put the piece on slot 8 at the tap, so an empty slot 8 is the sign that the
    // refusal has been applied.
    ASSERT_TRUE(app.runUntil([&] { return store->getWearEquip(8) == nullptr; }));
    // The piece returns to the bag as the same object, still valid for whoever holds its record.
    EXPECT_EQ(store->getEquipItem(0), record);
    EXPECT_EQ(store->getWearEquip(6)->getServerId(), 2);
    ASSERT_FALSE(tips().empty());
    EXPECT_EQ(tips().back(), "该装备不能穿戴在这个位置");
    // Taken off again so that the listener does not outlive this test.
    engine::Director::getInstance()->getEventDispatcher().removeListener(errors);
}

TEST_F(EquipTipsLayerTest, ACardWithoutAPieceLeavesAndTakesNoTouches) {
    hold(1, 10, {piece(1, 2011)});
    // The counted reference keeps this card alive after it has closed, so its parent can still be
    // read at the end.
    engine::RefPtr<EquipTipsLayer> below(open(0, Slot::NOTHING, Mode::Package));
    // Past the bag's end, a mail nothing fills, an unknown mode.
    for (auto [equipId, mode] :
         {std::pair{5, Mode::Package}, std::pair{0, Mode::InMail}, std::pair{0, 9}}) {
        EquipTipsLayer* empty = open(equipId, Slot::NOTHING, mode);
        EXPECT_EQ(empty->record(), nullptr);
        // No children means that the layout was never loaded, so nothing of the empty card can lie
        // over the one below.
        EXPECT_TRUE(empty->getChildren().empty());
    }
    // Mode 4 is the mail row of the loop; the log names the mode that found no piece.
    EXPECT_TRUE(app.logs().contains("no piece for mode 4"));
    // The card underneath still takes the tap.
    tap(below.get(), "Back_Button");
    // The tap reached the lower card's back button and closed it, though three empty cards were
    // opened after it.
    EXPECT_EQ(below->getParent(), nullptr);

    // One already added leaves its parent at once.
    auto added = EquipTipsLayer::create();
    // Here the card is added before it is built. The local reference keeps it alive when it leaves
    // the host, so the check below can read its parent.
    host->addChild(added.get());
    // Nothing is worn on the weapon slot, as hold was given only a bag piece, so this mode finds
    // no record.
    added->createLayerMenu(0, Slot::WEAPON, Mode::Wear, -1, 0);
    EXPECT_EQ(added->getParent(), nullptr);
}

}  // namespace
}  // namespace equiptest
