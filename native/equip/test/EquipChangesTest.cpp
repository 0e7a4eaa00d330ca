// The equipment part of the store: records that stay the piece's own across answers, the
// local wear put back by a refusal, entries the store cannot hold, the filtered list, the
// strengthen table and the attribute list of a piece.
#include <algorithm>

#include "engine/ui/Text.h"
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

// Fields not given here come from the template; slot 0 means the bag.
Json piece(int serverId, int templateId, int slot = 0) {
    return {{"serverId", serverId}, {"equipId", templateId}, {"slot", slot}};
}

class EquipChangesTest : public NativeTest {
protected:
    // Both lists travel in one answer, the bag first. A piece going from bag to slot is thus let
    // go by the first change and found again by the second.
    void held(const Json& bag, const Json& worn) {
        apply(FS::answerOf({FS::change("equipBag", bag), FS::change("wearEquip", worn)}, {}));
    }
    std::vector<int> bagIds() {
        std::vector<int> ids;
        for (int i = 0; i < store()->getEquipItemCount(); ++i)
            ids.push_back(store()->getEquipItem(i)->getServerId());
        return ids;
    }
};

// Follows the same records through a merge, a swap between bag and slot, and a removal. Pointers
// are compared as well as values, because an equal but newly made record would leave a screen
// holding a stale one.
TEST_F(EquipChangesTest, ARecordStaysThePiecesOwnAsAnswersComeAndItMoves) {
    held(Json::array({piece(1, 2011), piece(2, 2060), piece(3, 2060)}),
         Json::array({piece(4, 2070, 7)}));
    // These references keep the records alive on their own, so the bracelet can still be read
    // after the store has dropped it.
    engine::RefPtr<EquipItem> sword = store()->getEquipItem(0);
    engine::RefPtr<EquipItem> bracelet = store()->getEquipItem(1);
    engine::RefPtr<EquipItem> ring = store()->getWearEquip(7);
    ASSERT_TRUE(sword && bracelet && ring);

    // A lock and a strengthen level arrive on the records held.
    apply(FS::answerOf(
        {FS::change("equipMerge",
                    Json::array({{{"serverId", 1}, {"equipId", 2011}, {"locked", 1}},
                                 {{"serverId", 4}, {"equipId", 2070}, {"strengthenLevel", 5}}}))},
        {}));
    EXPECT_EQ(sword->getLocked(), 1);
    EXPECT_EQ(store()->getEquipItem(0), sword.get());
    // The merge names no slot, yet it reaches piece 4 where it is worn and leaves it there.
    EXPECT_EQ(ring->getStrengthenLevel(), 5);
    EXPECT_EQ(store()->getWearEquip(7), ring.get());  // a worn piece stays on its slot

    // The sword goes on, the ring comes off: the same records move.
    held(Json::array({piece(2, 2060), piece(3, 2060), piece(4, 2070)}),
         Json::array({piece(1, 2011, 1)}));
    // Piece 1 was missing from the new bag list before the worn list named it, so this also covers
    // finding a piece that was just let go.
    EXPECT_EQ(store()->getWearEquip(1), sword.get());
    EXPECT_EQ(sword->getSlot(), 1);
    // The second listing has no "locked", so the fresh record carries 0 and assign overwrites the
    // 1 from the merge.
    EXPECT_EQ(sword->getLocked(), 0);  // the answer's value
    EXPECT_EQ(store()->getEquipItemForId(1), nullptr);
    EXPECT_EQ(store()->getWearEquip(7), nullptr);
    // The bag follows the order of the answer: piece 4 is listed third and lands at index 2.
    EXPECT_EQ(store()->getEquipItem(2), ring.get());
    EXPECT_EQ(ring->getSlot(), 0);

    // A piece that left the bag is no longer returned; the one held is still readable.
    apply(FS::answerOf({FS::change("equipRemove", Json::array({2}))}, {}));
    EXPECT_EQ(store()->getEquipItemForId(2), nullptr);
    EXPECT_EQ(bagIds(), (std::vector<int>{3, 4}));
    EXPECT_EQ(bracelet->getServerId(), 2);
    // A piece new to the store is added at the end of the bag.
    apply(FS::answerOf({FS::change("equipMerge", Json::array({piece(9, 2030)}))}, {}));
    EXPECT_EQ(bagIds(), (std::vector<int>{3, 4, 9}));
}

// A local wear changes the store before the server has answered; a refusal then sends the server's
// own lists, which must undo it with the same records.
TEST_F(EquipChangesTest, ARefusedWearPutsTheServersPiecesBack) {
    held(Json::array({piece(1, 2011), piece(2, 2060)}), Json::array({piece(3, 2060, 6)}));
    engine::RefPtr<EquipItem> mine = store()->getEquipItem(1);
    engine::RefPtr<EquipItem> worn = store()->getWearEquip(6);
    // Piece 2 goes on slot 6 and piece 3, which was there, moves to the bag, so the bag reads 1, 3
    // with no answer applied yet.
    store()->wearEquipForId(6, 2);
    ASSERT_EQ(store()->getWearEquip(6), mine.get());
    ASSERT_EQ(bagIds(), (std::vector<int>{1, 3}));

    record({"Error_Info", "Update_Wear", "Update_Equip"});
    apply(FS::answerOf(
        {FS::change("equipBag", Json::array({piece(1, 2011), piece(2, 2060)})),
         FS::change("wearEquip", Json::array({piece(3, 2060, 6)}))},
        {FS::event("Error_Info", "3070"), FS::event("Update_Wear"), FS::event("Update_Equip")}));
    // The events arrive in the order the answer lists them.
    EXPECT_EQ(seen, (std::vector<std::string>{"Error_Info", "Update_Wear", "Update_Equip"}));
    // Piece 3 is in the bag at this point and the bag list leaves it out, so it comes back only
    // because the next change finds the record let go.
    EXPECT_EQ(store()->getWearEquip(6), worn.get());
    EXPECT_EQ(worn->getSlot(), 6);
    EXPECT_EQ(bagIds(), (std::vector<int>{1, 2}));
    // Piece 2 returns to its old index as the same record, with its slot cleared.
    EXPECT_EQ(store()->getEquipItem(1), mine.get());
    EXPECT_EQ(mine->getSlot(), 0);
}

TEST_F(EquipChangesTest, EntriesTheStoreCannotHoldAreLoggedAndSkipped) {
    // In the bag, 5 has an unknown template, 0 is no server id and the second 1 is a repeat, which
    // leaves 1 and 6. Of the worn pieces, slots 12 and 0 are out of range and 10 finds slot 6
    // taken by 9.
    held(Json::array(
             {piece(1, 2011), piece(5, 424242), piece(0, 2011), piece(1, 2060), piece(6, 2030)}),
         Json::array(
             {piece(7, 2070, 12), piece(8, 2070, 0), piece(9, 2060, 6), piece(10, 2060, 6)}));
    EXPECT_EQ(bagIds(), (std::vector<int>{1, 6}));
    // The first listing of a repeated id wins: template 2011, not 2060.
    EXPECT_EQ(store()->getEquipItem(0)->getEquipId(), 2011);
    ASSERT_TRUE(store()->getWearEquip(6));
    EXPECT_EQ(store()->getWearEquip(6)->getServerId(), 9);
    for (int slot : {1, 2, 3, 4, 5, 7, 8, 9}) EXPECT_EQ(store()->getWearEquip(slot), nullptr);
    for (const char* line : {"unknown template 424242", "without a server id", "listed twice",
                             "unknown slot 12", "unknown slot 0", "which is taken"}) {
        EXPECT_TRUE(app.logs().contains(line)) << line;
    }
    // The unknown id comes first, to show that the removal after it still happens.
    apply(FS::answerOf({FS::change("equipRemove", Json::array({99, 6}))}, {}));
    EXPECT_TRUE(app.logs().contains("piece 99 is not in the bag"));
    EXPECT_EQ(bagIds(), (std::vector<int>{1}));
}

// A filter stores bag indices, called tags, and returns how many there are; a tag is then passed
// to getEquipItem.
TEST_F(EquipChangesTest, TheFilteredListHoldsTheFittingBagPiecesInBagOrder) {
    held(Json::array(
             {piece(1, 2011), piece(2, 2012), piece(3, 2060), piece(4, 2013), piece(5, 2111)}),
         Json::array());
    auto* g = store();
    // Class 1 and region 1 fit pieces 1 and 5, which sit at bag indices 0 and 4.
    ASSERT_EQ(g->filterEquipListForOccupationAndRegion(1, 1), 2);
    EXPECT_EQ(g->getFilterEquipListTag(0), 0);
    EXPECT_EQ(g->getFilterEquipListTag(1), 4);
    // Past either end, an index with no piece.
    EXPECT_EQ(g->getFilterEquipListTag(2), -1);
    EXPECT_EQ(g->getFilterEquipListTag(-1), -1);
    // The -1 can be passed straight on, as getEquipItem answers it with nullptr.
    EXPECT_EQ(g->getEquipItem(g->getFilterEquipListTag(2)), nullptr);
    // Pieces of any class fit every class.
    ASSERT_EQ(g->filterEquipListForOccupationAndRegion(3, 6), 1);
    EXPECT_EQ(g->getFilterEquipListTag(0), 2);
    // A filter that matches nothing still replaces the list before it, so tag 0 is gone.
    EXPECT_EQ(g->filterEquipListForOccupationAndRegion(2, 7), 0);
    EXPECT_EQ(g->getFilterEquipListTag(0), -1);
    EXPECT_EQ(g->getEquipInMailByTag(0), nullptr);
}

TEST_F(EquipChangesTest, RegionAndColourFiltersAndTheirCounts) {
    // 2011 weapon white, 2060 wrist white, 2111 weapon green, 2160 wrist green, 2311 weapon
    // purple.
    held(Json::array(
             {piece(1, 2011), piece(2, 2060), piece(3, 2111), piece(4, 2160), piece(5, 2311)}),
         Json::array());
    auto* g = store();
    // The weapons are pieces 1, 3 and 5, at indices 0, 2 and 4.
    ASSERT_EQ(g->filterEquipListForRegion(1), 3);
    EXPECT_EQ((std::vector<int>{g->getFilterEquipListTag(0), g->getFilterEquipListTag(1),
                                g->getFilterEquipListTag(2), g->getFilterEquipListTag(3)}),
              (std::vector<int>{0, 2, 4, -1}));
    // The counts read the bag and leave the filtered list alone.
    EXPECT_EQ(g->classifyEquipRegionCount(0), 5);
    EXPECT_EQ(g->classifyEquipRegionCount(6), 2);
    EXPECT_EQ(g->classifyEquipRegionCount(7), 0);
    EXPECT_EQ(g->classifyEquipColorCount(2), 2);
    EXPECT_EQ(g->classifyEquipColorCount(5), 0);
    // Still the weapon list from before the counts ran; a count that reused the list would change
    // this tag.
    EXPECT_EQ(g->getFilterEquipListTag(2), 4);
    // Colour 2 is green here: pieces 3 and 4, at indices 2 and 3.
    ASSERT_EQ(g->filterEquipListForColor(2), 2);
    EXPECT_EQ(g->getFilterEquipListTag(0), 2);
    EXPECT_EQ(g->getFilterEquipListTag(1), 3);
    EXPECT_EQ(g->filterEquipListForColor(9), 0);
    EXPECT_EQ(g->getFilterEquipListTag(0), -1);
}

TEST_F(EquipChangesTest, TheStrengthenTableAndAPiecesAttributeList) {
    auto* g = store();
    ASSERT_TRUE(g->getStrengthenXml(0));
    EXPECT_EQ(g->getStrengthenXml(0)->getValue(), 5);
    // Row 19 is the step from 19 to 20, so the top level is 20 and has no row of its own.
    EXPECT_EQ(g->getStrengthenXml(19)->getLevel(), 19);
    EXPECT_EQ(g->getStrengthenMaxLevel(), 20);
    EXPECT_EQ(g->getStrengthenXml(20), nullptr);
    EXPECT_EQ(g->getStrengthenXml(-1), nullptr);
    // Costs per level of the piece.
    EXPECT_EQ(g->getStrengthenXml(0)->getUseMoney(), 1000);
    EXPECT_EQ(g->getStrengthenXml(9)->getUseStone(), 11);

    Json sword = piece(1, 2311);  // 80-160 physical attack
    // The piece's own level differs from the first level asked for below, which shows that only
    // the argument counts.
    sword["strengthenLevel"] = 10;
    sword["bestAttrs"] = {{{"name", "准确"}, {"value", 10}}, {{"name", "血量"}, {"value", 50}}};
    held(Json::array({sword}), Json::array());
    const EquipItem* item = g->getEquipItem(0);
    // Each call also checks the size: the width is the one passed in, and the height is 28 per
    // text, 84 for three rows, whatever height was given.
    auto textsAt = [&](int level) {
        auto list = item->createDataLayer(300, 200, level);
        std::vector<std::string> texts;
        for (const auto& child : list->getChildren())
            if (auto* t = dynamic_cast<engine::ui::Text*>(child.get()))
                texts.push_back(t->getString());
        EXPECT_EQ(list->getContentSize().width, 300);
        EXPECT_EQ(list->getContentSize().height, 28.f * static_cast<float>(texts.size()));
        return texts;
    };
    // Level 0 adds nothing, so the range shows the template's own numbers.
    EXPECT_EQ(textsAt(0), (std::vector<std::string>{"物攻：80-160", "准确：+10", "血量：+50"}));
    // Ten steps of 5 %: half as much again, whatever level the piece has itself.
    EXPECT_EQ(textsAt(10), (std::vector<std::string>{"物攻：120-240", "准确：+10", "血量：+50"}));
}

TEST_F(EquipChangesTest, TheRankUpTableAndRowsThatCannotBeRead) {
    auto* g = store();
    ASSERT_GT(g->getEquipUpgradeCount(), 0);
    EXPECT_EQ(g->getEquipUpgrade(0)->getUpgradeId(), 2711);
    EXPECT_EQ(g->getEquipUpgrade(0)->getCounts(), "1#1023|5,1#1019|10");
    // The count is one past the last index and gives nullptr.
    EXPECT_EQ(g->getEquipUpgrade(g->getEquipUpgradeCount()), nullptr);

    // A missing list is accepted, but a number in its place is not. 4294967296 is 2 to the power
    // of 32, too large for an int, and must be refused rather than cut down to fit.
    struct Case {
        Json row;
        bool read;
    } cases[] = {{{{"upgradeId", 2911}, {"counts", "0"}}, true},
                 {{{"upgradeId", 2711}}, true},
                 {{{"upgradeId", 0}, {"counts", "0"}}, false},
                 {{{"upgradeId", 4294967296LL}, {"counts", "0"}}, false},
                 {{{"upgradeId", 2711}, {"counts", 5}}, false},
                 {Json::array(), false}};
    for (const Case& c : cases)
        EXPECT_EQ(EquipUpgradeItem::fromConfig(c.row) != nullptr, c.read) << c.row;
}

}  // namespace
}  // namespace mora::test
