/*
 * Checks the lookups that turn class, sex, region and quality numbers into image names and labels.
 * They return optionals, and a number outside a table gives an empty one. Class 0 is the case to
 * watch, since its meaning depends on the function.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "src/ImageName.h"
#include "src/RoleDescription.h"

namespace {

TEST(ImageName, SpriteNamesReadClassZeroAsWarrior) {
    EXPECT_EQ(mora::getPlayerImageName(0, 1), "player_warrior_f.png");
    EXPECT_EQ(mora::getPlayerImageName(2, 0), "player_magician_m.png");
    EXPECT_EQ(mora::getHeadImageName(3, 1), "head_taoist_f.png");
    EXPECT_EQ(mora::getHeadImageName(0, 0), "head_warrior_m.png");
    EXPECT_EQ(mora::getJobTitleName(0), "role_warrior_title.png");
    EXPECT_EQ(mora::getEquipTitleName(2), "equip_magician_title.png");
    // Class 0 takes the warrior's number before padding, so it yields "01" and not "00".
    EXPECT_EQ(mora::getJobString(0), "01");
    EXPECT_EQ(mora::getJobString(3), "03");
    EXPECT_EQ(mora::getSexString(1), "F");
}

TEST(ImageName, OutsideTheTablesGivesNothing) {
    // The bad values sit just past the ends: classes stop at 3, sexes at 1, and regions run from 1
    // to 7.
    EXPECT_EQ(mora::getPlayerImageName(4, 0), std::nullopt);
    EXPECT_EQ(mora::getPlayerImageName(1, 2), std::nullopt);
    EXPECT_EQ(mora::getHeadImageName(-1, 0), std::nullopt);
    EXPECT_EQ(mora::getJobTitleName(4), std::nullopt);
    EXPECT_EQ(mora::getSexString(-1), std::nullopt);
    EXPECT_EQ(mora::getRegionString(0), std::nullopt);
    EXPECT_EQ(mora::getRegionString(8), std::nullopt);
    EXPECT_EQ(mora::getEquipTitle(4), std::nullopt);
}

TEST(ImageName, EquipmentLabelsKeepClassZero) {
    // Here 0 has a label of its own and is not read as warrior, unlike in the sprite names.
    EXPECT_EQ(mora::getEquipJobString(0), "通用");
    EXPECT_EQ(mora::getEquipJobString(3), "道士");
    EXPECT_EQ(mora::getEquipTitle(0), "【魔】");
    EXPECT_EQ(mora::getEquipTitle(3), "【神】");
    EXPECT_EQ(mora::getRegionString(7), "戒指");
}

TEST(RoleDescription, ClassesOneToThree) {
    EXPECT_EQ(mora::getJobDescString(1), "粗暴，肉盾之道");
    EXPECT_EQ(mora::getAtkDescString(2), "魔法攻击");
    EXPECT_EQ(mora::getEquipDescString(3), "重生，眩晕，护体");
    EXPECT_EQ(mora::getFutureDescString(3), "建议防御，攻击为主");
    // The descriptions have no entry for class 0 and do not fall back to class 1.
    EXPECT_EQ(mora::getJobDescString(0), std::nullopt);
    EXPECT_EQ(mora::getFutureDescString(4), std::nullopt);
}

TEST(IntToString, Decimal) {
    EXPECT_EQ(mora::int2string(0), "0");
    EXPECT_EQ(mora::int2string(-42), "-42");
    // This value needs more than 32 bits, so narrowing the parameter to int would break it.
    EXPECT_EQ(mora::int2string(1234567890123), "1234567890123");
}

}  // namespace
