// Screenshots of the mailbox from the hub's Mail button: awards with their attachment cells,
// a PK win, the arena's won and lost fights with their revenge countdowns, and a card
// opened from a mail.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/ListView.h"
#include "src/game/mail/MailLayer.h"
#include "tests/client/FixedZone.h"
#include "tests/client/HubFixture.h"
#include "tests/screens/ShotFixture.h"

namespace {

using mora::test::FakeServer;
using mora::test::Json;

constexpr int kHelmet = 1216;  // 骷髅头盔, blue

// The mailbox is opened first and filled by list() afterwards. Creation times are counted back
// from the fixed clock, so the dates and countdowns are the same on every run.
class MailShots : public artshots::ShotFixture<mora::test::HubFixture> {
protected:
    mora::MailLayer* open() {
        // Set before the hub is built and before a mail is made, since now() reads this clock.
        app.setEpoch(static_cast<double>(mora::test::FixedZone::at(2027, 3, 10, 20, 15)));
        enter(baseRole());
        build();
        tapIn(hub.get(), "Mail_Button");
        return hubChild<mora::MailLayer>();
    }
    long long now() const { return static_cast<long long>(app.epoch()); }
    // The age is in seconds. The fight's side goes out as revengeType and the revenges already
    // taken as revengeNumber. Equipment server ids are 500 plus the mail id, so mail 1 carries
    // piece 501 and no two mails share one.
    Json fight(int id, int kind, int side, long long age, int state = 2, int used = 0) const {
        return {{"mailId", id},
                {"mailType", kind},
                {"createTime", now() - age},
                {"readState", state},
                {"revengeType", side},
                {"revengeNumber", used},
                {"sendId", 41},
                {"sendName", "铁血狂刀"},
                {"sendOccupation", 2},
                {"sendSex", 1},
                {"sendPower", 43210},
                {"equip", {{"serverId", 500 + id}, {"equipId", kHelmet}, {"strengthenLevel", 2}}}};
    }
    // Each award is as many hours old as its id: mail 3 was created 3 * 3600 = 10800 seconds ago.
    Json award(int id, int kind, const std::string& title, const std::string& items) const {
        return {{"mailId", id},   {"mailType", kind}, {"createTime", now() - 3600 * id},
                {"readState", 2}, {"title", title},   {"accessory", items}};
    }
    void list(const Json& mails) {
        apply(Json::array({change("mailList", mails)}),
              Json::array({FakeServer::event("Open_Mail")}));
        app.step();
    }

    mora::test::FixedZone zone;
};

TEST_F(MailShots, AwardsWithAttachments) {
    open();
    list(Json::array({award(1, 1, "", "1|1:100,3|1021:2,2|2:9000,4|2011:1"),
                      award(2, 2, "3", "1|1:50,3|1020:10"),
                      award(3, 3, "元宵节快乐", "3|1013:1,2|2:20000")}));
    shot("210-mail-awards");
}

TEST_F(MailShots, APkWinAndArenaFights) {
    mora::MailLayer* box = open();
    // The ages run from ten minutes to 90000 seconds, which is 25 hours, and the used revenges are
    // 0, 1 and 3.
    list(Json::array({fight(1, 5, 0, 600), fight(2, 4, 1, 1800), fight(3, 4, 2, 7200, 2, 1),
                      fight(4, 4, 2, 90000, 2, 3), fight(5, 4, 1, 3000, 4)}));
    shot("211-mail-pk-and-arena");
    auto* rows = box->findDeep<engine::ui::ListView>("Mail_ListView");
    ASSERT_TRUE(rows && !rows->getItems().empty());
    // Row 0 is taken to be the PK win, the first and newest mail sent.
    tapIn(rows->getItems()[0].get(), "Equip_Button");
    shot("212-mail-pk-win-card");
}

}  // namespace
