/*
 * Feeds server answers made with FakeServer into the store and checks the role record they leave
 * behind. A "role" change replaces the record, a "roleMerge" change touches the fields it names,
 * and both write into the same live object, so a pointer taken earlier sees the new values. Beside
 * it the store keeps a copy of the role as it was before an answer's first role change.
 */
#include "native/test/NativeTestSupport.h"

namespace mora::test {
namespace {

using FS = FakeServer;

class RoleDataTest : public NativeTest {};

TEST_F(RoleDataTest, LiveRoleIsUpdatedInPlaceAndOutlivesTheStore) {
    // The counted reference keeps the object readable after the store is destroyed further down.
    engine::RefPtr<RoleData> held = store()->getRoleData();
    apply(FS::answerOf(
        {FS::change("role", {{"roleId", 1001}, {"name", "张三"}, {"level", 5}, {"gold", 100}})},
        {}));
    EXPECT_EQ(held->getLevel(), 5);
    EXPECT_EQ(held->getName(), "张三");
    EXPECT_EQ(store()->getRoleId(), 1001);

    apply(FS::answerOf({FS::change("roleMerge", {{"gold", 250}, {"chargeFirst", true}})}, {}));
    EXPECT_EQ(store()->getRoleData(), held.get());
    EXPECT_EQ(held->getLevel(), 5);
    EXPECT_EQ(held->getGold(), 250);
    EXPECT_TRUE(held->getChargeFirst());
    // The copy dates from before the merge, so it still has gold 100 while the live role has 250.
    EXPECT_EQ(store()->getOldRoleData()->getGold(), 100);
    EXPECT_EQ(store()->getOldRoleData()->getLevel(), 5);

    // A whole record replaces every field.
    apply(FS::answerOf({FS::change("role", {{"level", 6}})}, {}));
    EXPECT_EQ(held->getGold(), 0);
    EXPECT_EQ(held->getName(), "");

    GlobalData::destroyInstance();
    EXPECT_EQ(held->getLevel(), 6);
    // The old object is still held, so the new store cannot get the same address by reuse and the
    // comparison means something.
    EXPECT_NE(store()->getRoleData(), held.get());
    EXPECT_EQ(store()->getRoleData()->getLevel(), 0);
}

TEST_F(RoleDataTest, OldRoleCopyIsTakenOnceBeforeTheAnswersFirstRoleChange) {
    apply(FS::answerOf({FS::change("role", {{"level", 1}, {"power", 10}})}, {}));
    // Two role changes in one answer: a copy taken before each would end with level 2, while a
    // single copy before the first keeps level 1 and power 10.
    apply(FS::answerOf(
        {FS::change("roleMerge", {{"level", 2}}), FS::change("roleMerge", {{"power", 30}})}, {}));
    EXPECT_EQ(store()->getOldRoleData()->getLevel(), 1);
    EXPECT_EQ(store()->getOldRoleData()->getPower(), 10);
    // An answer without a role change leaves the copy alone.
    apply(FS::answerOf({FS::change("userId", 5)}, {}));
    EXPECT_EQ(store()->getOldRoleData()->getLevel(), 1);
}

TEST_F(RoleDataTest, RoleExtendDataReadsMissingAndBadValuesAsZero) {
    apply(FS::answerOf({FS::change("role", {{"extend",
                                             {{"online_gift", "3"},
                                              {"signed_time", 2},
                                              {"map", "11x"},
                                              {"end_time", "99999999999"},
                                              {"family_name", "龙门"}}}})},
                       {}));
    RoleData* role = store()->getRoleData();
    EXPECT_EQ(role->getRoleExtendNumber("online_gift"), 3);
    EXPECT_EQ(role->getRoleExtendNumber("signed_time"), 2);
    // Trailing letters spoil the whole number, so "11x" does not read as 11.
    EXPECT_EQ(role->getRoleExtendNumber("map"), 0);
    // 99999999999 does not fit a 32-bit int and reads as zero, not as a cut-off value.
    EXPECT_EQ(role->getRoleExtendNumber("end_time"), 0);
    EXPECT_EQ(role->getRoleExtendNumber("finish"), 0);
    EXPECT_EQ(role->getRoleExtendData("finish"), "");
    EXPECT_EQ(role->getRoleExtendData("family_name"), "龙门");

    role->setRoleExtendData("buyed_pk_number", 4);
    EXPECT_EQ(role->getRoleExtendNumber("buyed_pk_number"), 4);
    // A merge keeps the keys it does not name.
    apply(FS::answerOf({FS::change("roleMerge", {{"extend", {{"finish", "1"}}}})}, {}));
    EXPECT_EQ(role->getRoleExtendNumber("finish"), 1);
    EXPECT_EQ(role->getRoleExtendNumber("online_gift"), 3);
}

}  // namespace
}  // namespace mora::test
