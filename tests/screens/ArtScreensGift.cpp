// Screenshots of the achievements from the hub's Gift button, with rows in each state and
// their award cells, and of the discount shop beside them with both offer panels.
#include <gtest/gtest.h>

#include "src/game/gift/test/GiftFixture.h"
#include "tests/screens/ShotFixture.h"

namespace {

using mora::test::Json;

class GiftShots : public artshots::ShotFixture<mora::test::GiftFixture> {
protected:
    void SetUp() override {
        enterHub({{"newAchieve", 1}, {"gem", 640}});
        ASSERT_TRUE(openAchievements());
        achievesArrive(
            Json::array({row(102, 1, 0, 3, "1|100,1021|2"), row(202, 2, 1, 20, "2|50000,1024|3"),
                         row(301, 3, 1, 1000, "2|10000,1020|3"),
                         row(401, 4, 2, 1, "1|500,1035|1,1021|5,1023|2")}));
    }
};

TEST_F(GiftShots, Achievements) {
    shot("250-achievements");
}

TEST_F(GiftShots, DiscountShop) {
    ASSERT_TRUE(app.tap("Purchase_Button"));
    app.step();
    offersArrive(Json::array({offer(1, 3, 1), offer(2, 2, 2, 1021)}));
    shot("251-discount-shop");
    offersArrive(Json::array({offer(3, 1, 0, 1023)}));
    shot("252-discount-shop-one-offer");
}

}  // namespace
