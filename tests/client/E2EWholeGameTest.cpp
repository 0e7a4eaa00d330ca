// The whole game in one run against the local service over loopback, on the fake clock: a
// player registers, fights to the opening levels, gears up, trains, fights the arena and a PK
// rival, takes mail, founds a family that a second player joins, fights its guard, wins a
// city war and watches its replay, draws, claims, recharges, and logs out and in again.
// The service is restarted twice on the way; what it acknowledged before is there after.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/FakeSecretStore.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "native/store/GlobalData.h"
#include "server/game/equip/EquipTables.h"
#include "server/game/family/FamilyStore.h"
#include "server/storage/Database.h"
#include "src/config.h"
#include "src/create/CreateScene.h"
#include "src/game/MainScene.h"
#include "src/game/activity/LotteryLayer.h"
#include "src/game/arena/ArenaLayer.h"
#include "src/game/arena/LazyPlayerList.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/battle/BattleOfflineLayer.h"
#include "src/game/battle/QuickBattleLayer.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/checkIn/CheckInLayer.h"
#include "src/game/family/Family_Apply_ListLayer.h"
#include "src/game/family/Family_Guard_Tip.h"
#include "src/game/family/Family_List_AllLayer.h"
#include "src/game/family/Family_Member_InfoLayer.h"
#include "src/game/family/Family_Member_TempleLayer.h"
#include "src/game/family/Family_War_Tip.h"
#include "src/game/family/family_War_Battle.h"
#include "src/game/family/family_War_Progress.h"
#include "src/game/firstcharge/FirstChargeLayer.h"
#include "src/game/gift/GiftAchieveLayer.h"
#include "src/game/mail/MailLayer.h"
#include "src/game/map/PKMapFightInfoLayer.h"
#include "src/game/map/PKMapLayer.h"
#include "src/game/role/RoleLayer.h"
#include "src/game/role/RoleSoulLayer.h"
#include "src/game/setting/SettingLayer.h"
#include "src/game/shop/BuyItemLayer.h"
#include "src/game/shop/ShopItemLayer.h"
#include "src/game/skill/SkillDataHandler.h"
#include "src/game/skill/SkillLayer.h"
#include "src/game/skill/SkillRow.h"
#include "src/game/skill/SkillSettingsLayer.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "src/game/soul/SoulUpgradeLayer.h"
#include "src/game/strengthen/StrengthenLayer.h"
#include "src/game/tripod/SmeltingLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/login/AccountLayer.h"
#include "src/login/AccountPair.h"
#include "src/login/LoginScene.h"
#include "src/login/RegisterLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/FixedZone.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/RichToasts.h"
#include "tests/client/WirePlayer.h"
#include "tests/support/ChildOf.h"

namespace {

using engine::test::below;
using engine::test::childOf;
using mora::test::FixedZone;
using nlohmann::json;

constexpr double kWallLimit = 60;
// The numbers belong to different lookups. The first three are toolsId values, the bracelet, sword
// and helmet go to EquipTables::entry, and the last is a soulId.
constexpr int kBlackIron = 1020;
constexpr int kTiangong = 1021;
constexpr int kSkillDrug = 1024;
constexpr int kBracelet = 2060;
constexpr int kArtifactSword = 101;
constexpr int kHelmet = 120;
constexpr int kSoul = 801;
// The account names are for logging in; the character and family names are what the screens print,
// so searches through rows and PK sentences compare with those.
constexpr const char* kHero = "wholehero";
constexpr const char* kHeroName = "全能侠";
constexpr const char* kRival = "wholerival";
constexpr const char* kRivalName = "对手";
constexpr const char* kFoe = "wholefoe";
constexpr const char* kFamily = "全能家族";
constexpr const char* kFoeFamily = "白虎";
constexpr const char* kOperatorMail = "全服补偿";
// How the mailbox titles a system award, whatever the operator called it.
constexpr const char* kAwardTitle = "系统补偿奖励";

// One long playthrough split into stages that share a single stored world, so their order matters.
// Each stage does its work through the client's screens and compares the client's store before and
// after. The helpers follow one pattern: count an event, act, wait until the count has grown,
// step, then read. Around a restart or a logout, acknowledged() takes a snapshot and expectKept()
// compares it with what the next entry brings back.
class E2EWholeGame : public entry_test::LocalServiceFixture {
protected:
    // The events the stages wait for or count are all in this list. A new stage that waits for
    // another one needs its name added here.
    E2EWholeGame()
        : LocalServiceFixture(61,
                              {"Start_Battle",
                               "Text_Set",
                               "check_In",
                               "Equip_AttributeChange",
                               "Strengthen_Update",
                               "Smelting_Up",
                               "Open_Shop",
                               "Buy_Item_Count",
                               "Soul_Upgrade",
                               "SkillList_Set",
                               "Skill_Up",
                               "Skill_Use",
                               "Arena_List",
                               "Get_PK_Player",
                               "Get_PK_Record",
                               "MailList_Set",
                               "Get_Item_Msg",
                               "Get_All_FamilyInfo",
                               "Create_Family",
                               "Open_Family",
                               "Join_Family",
                               "Get_Family_ApplyerList",
                               "Operate_Family",
                               "Family_Battle_Init",
                               "Family_Battle_Apply",
                               "Family_Battle_Join",
                               "Family_Battle_Get_Date",
                               "Open_Luck_Award",
                               "Get_Luck_Award",
                               "Update_AchieveList",
                               "Update_Vip"},
                              kWallLimit) {
        // Replaces the process-wide secret store before the test body runs, so the run works on a
        // fake one. The destructor takes it out again, because the instance would otherwise
        // outlive this test.
        engine::SecretStore::setInstance(std::make_unique<engine::FakeSecretStore>());
    }
    ~E2EWholeGame() override {
        // Requests still under way are dropped first, before the secret store goes and before the
        // base fixture is torn down.
        engine::HttpClient::getInstance()->cancelAll();
        engine::SecretStore::setInstance(nullptr);
    }

    // What the service has acknowledged and must hand back at every later entry.
    struct Kept {
        int level = 0;
        int gems = 0;
        // -1 stands for no weapon worn, since 0 is a real level. The soul's grade below uses -1 in
        // the same way.
        int weaponLevel = -1;
        std::string refined;
        // The server id, not the equip id: the very same piece must come back, and another
        // bracelet of the same kind would not do. 0 means none is worn.
        int64_t bracelet = 0;
        // Idle fights drop 黑铁矿石 whose store update waits for the replay; 天工神石 only
        // comes from bosses and the run's own steps.
        int tiangong = 0;
        int soulGrade = -1;
        std::vector<int> skillOrder;
        int arenaRank = 0;
        std::string family;
        int vip = 0;
        bool charged = false;
        std::string signedIn;
    };

    static mora::GlobalData* store() { return mora::GlobalData::getInstance(); }
    static mora::RoleData* role() { return store()->getRoleData(); }

    // Reads the client's store and skill handler, not the service's database. After a new login
    // the store holds what the service handed back, which is why comparing two of these snapshots
    // tests what the service kept.
    Kept acknowledged() const {
        Kept k;
        k.level = role()->getLevel();
        k.gems = role()->getGem();
        const mora::EquipItem* sword = store()->getWearEquip(mora::WearRegion::WEAPON);
        k.weaponLevel = sword ? sword->getStrengthenLevel() : -1;
        k.refined = sword ? sword->getExtendData("xue1") : "";
        const mora::EquipItem* wrist = store()->getWearEquip(mora::WearRegion::LWRIST);
        k.bracelet = wrist ? wrist->getServerId() : 0;
        k.tiangong = store()->getToolsItemCountForId(kTiangong);
        const mora::SoulItem* soul = store()->getWearSoul(mora::WearRegion::HELMET);
        k.soulGrade = soul ? soul->getSoulGrade() : -1;
        // Copies the ids in their order, so a restored list with the same skills in a different
        // order counts as a difference.
        for (const auto& skill : mora::skillHandler->getSkillOrderList())
            k.skillOrder.push_back(skill->getSkillId());
        k.arenaRank = role()->getArenaRanking();
        k.family = role()->getRoleExtendData("family_name");
        k.vip = role()->getVip();
        // This 101 is the order left by the tier that buyARechargeTier() buys and has nothing to
        // do with the sword's equip id. Before that stage it is false, and must stay so over a
        // restart.
        k.charged = store()->isInOrderList(101);
        k.signedIn = role()->getRoleExtendData("signed_num");
        return k;
    }
    void expectKept(const Kept& before) {
        // The order list is read when the skill screen opens.
        ASSERT_NO_FATAL_FAILURE(openSkills());
        // Taken after the skill screen has been opened, or the order would be compared before it
        // was read. The fields are checked with EXPECT, so one run reports every difference and
        // not just the first.
        const Kept now = acknowledged();
        EXPECT_EQ(now.level, before.level);
        EXPECT_EQ(now.gems, before.gems);
        EXPECT_EQ(now.weaponLevel, before.weaponLevel);
        EXPECT_EQ(now.refined, before.refined);
        EXPECT_EQ(now.bracelet, before.bracelet);
        EXPECT_EQ(now.tiangong, before.tiangong);
        EXPECT_EQ(now.soulGrade, before.soulGrade);
        EXPECT_EQ(now.skillOrder, before.skillOrder);
        EXPECT_EQ(now.arenaRank, before.arenaRank);
        EXPECT_EQ(now.family, before.family);
        EXPECT_EQ(now.vip, before.vip);
        EXPECT_EQ(now.charged, before.charged);
        EXPECT_EQ(now.signedIn, before.signedIn);
        ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::SkillLayer>(hub()), "Back_Button"));
    }

    // The hub's buttons lie under the battle layer while it shows; it keeps fighting hidden.
    void tapHub(const std::string& button) {
        // Hidden rather than removed, as the stages go on to wait for its fights. The layer may
        // also not exist, hence the check.
        if (hub()->battleLayer) hub()->battleLayer->setVisible(false);
        ASSERT_NO_FATAL_FAILURE(tapIn(hub(), button));
    }
    // The screen a hub button opens, once the answer it asks for has come.
    template <class T>
    T* openFromHub(const std::string& button, const std::string& event) {
        // Counts before the tap, so an answer to an earlier opening does not end the wait. It
        // returns a value and so cannot use ASSERT; callers check the pointer, which is null if
        // the screen is not there.
        const size_t before = times(event);
        tapHub(button);
        EXPECT_TRUE(waitFor([&] { return times(event) > before; })) << event << " " << errorList();
        app.step();
        return childOf<T>(hub());
    }
    // The caller must read the count before it starts the action. Read afterwards, it could
    // already include the answer, and the wait would then be for a second one that may not come.
    void waitNext(const std::string& event, size_t before) {
        ASSERT_TRUE(waitFor([&] { return times(event) > before; })) << event << " " << errorList();
    }
    // Taps and waits for the answer's event.
    void tapAndWait(engine::Node* root, const std::string& button, const std::string& event) {
        ASSERT_TRUE(root) << button;
        const size_t before = times(event);
        ASSERT_NO_FATAL_FAILURE(tapIn(root, button));
        ASSERT_NO_FATAL_FAILURE(waitNext(event, before));
    }
    void nextFight() {
        // Counts from the moment of the call, so a fight that was already announced does not
        // satisfy it. Stages use it to let an entry or a special fight finish and the ordinary
        // fighting resume.
        const size_t fights = times("Start_Battle");
        ASSERT_NO_FATAL_FAILURE(waitNext("Start_Battle", fights));
    }
    // A rich text is split into runs, so a sentence has to be joined before it can be searched.
    // Any other node gives an empty string.
    static std::string sentence(engine::Node* node) {
        std::string out;
        if (auto* rich = dynamic_cast<engine::ui::RichText*>(node))
            for (const auto& e : rich->getElements()) out += e.text;
        return out;
    }
    // A whole toast, its runs joined, queued or on screen.
    static bool toasted(const std::string& whole) {
        for (const std::string& t : mora::test::shownToastTexts())
            if (t == whole) return true;
        return false;
    }
    // Null while another scene is running, so the waits use it both to recognise the login scene
    // and to guard the calls made on it.
    mora::LoginScene* login() const { return dynamic_cast<mora::LoginScene*>(app.scene()); }

    // The login scene's road into the game: it finds the service through the lookup host,
    // takes the account and password, and enters the chosen server.
    void logInThroughTheLoginScene() {
        // The scene has an address once the lookup has answered. Logging in before that would have
        // nowhere to go.
        ASSERT_TRUE(waitFor([&] { return login() && !login()->getSocketTcp().empty(); }))
            << errorList();
        app.step();
        watchEvents();
        // A saved account logs in by itself; a second login by hand would be answered after
        // the entry and send the game link away.
        if (!mora::AccountPair::loadSaved()) {
            ASSERT_TRUE(app.tap("Account_Button"));
            app.step();
            auto* account = childOf<mora::AccountLayer>(app.scene());
            ASSERT_TRUE(account);
            account->findDeep<engine::ui::TextField>("Account_TextField")->setString(kHero);
            account->findDeep<engine::ui::TextField>("Password_TextField")->setString("secret1");
            ASSERT_TRUE(app.tapIn(account, "Login_Button"));
        }
        // Either road, the saved account or the typed one, ends with a server chosen, and the
        // entry button is tapped after that.
        ASSERT_TRUE(waitFor([&] { return login() && login()->getServer() != nullptr; }))
            << errorList();
        ASSERT_TRUE(app.tapIn(login(), "Login_Button"));
        ASSERT_TRUE(waitFor([&] { return hub() != nullptr; })) << errorList();
        ASSERT_EQ(role()->getName(), kHeroName);
        // Starts the fighting and waits for one fight, so the entry has settled before the caller
        // compares anything.
        hub()->showBattleLayer(0);
        ASSERT_NO_FATAL_FAILURE(nextFight());
    }

    // The service restarts under the hub: the next request finds a game server that does not
    // know this link, the player is sent to log in again, and does.
    void restartUnderTheHub() {
        SCOPED_TRACE("a service restart");
        // Has to come before the restart, because the login that follows fills the store anew.
        const Kept before = acknowledged();
        ASSERT_NO_FATAL_FAILURE(restartService());
        // Nothing is tapped here. The hub's own requests go on while the test waits, and one of
        // them is what gets refused.
        ASSERT_TRUE(waitFor([&] { return login() != nullptr; })) << errorList();
        ASSERT_NO_FATAL_FAILURE(logInThroughTheLoginScene());
        ASSERT_NO_FATAL_FAILURE(expectKept(before));
        errors.clear();  // the lost link and the refusal that sent the player back
    }

    // The stages build on one another: the PK record that the rival reads comes from
    // attackTheRival(), the guard and the city war need the family that was founded, and the
    // achievement needs the seeded level. The open helpers return a screen or null and leave the
    // check to the caller.
    void registerAndCreate();
    void fightToTheOpeningLevels();
    void wearStrengthenAndRefine();
    void buyInTheMall();
    void raiseASoul();
    mora::SkillLayer* openSkills();
    void setSkills();
    void fightTheArena();
    mora::PKMapLayer* openPKMap();
    std::vector<std::string> pkRecords(mora::PKMapLayer* pk);
    void attackTheRival();
    void takeTheMail();
    mora::Family_List_AllLayer* openDirectory();
    mora::Family_Member_InfoLayer* openMine();
    mora::Family_Member_TempleLayer* openTemple();
    void foundAFamilyTheRivalJoins();
    void fightTheGuard();
    engine::Node* openWarTab();
    void winTheCityWarAndWatchItsReplay();
    void drawTheLottery();
    void claimAnAchievement();
    void buyARechargeTier();
    void logOutAndBackIn();
    void expectMailTakenAndTheMemberKept();

    FixedZone zone_;
    // Set by registerAndCreate() and needed when the store is seeded, where roles are found by id.
    // 0 means not created yet.
    int64_t hero_ = 0, rival_ = 0, foe_ = 0;
    int checkInGold_ = 0;
};

// The hero goes through every login and creation screen, while the two other players are created
// straight over the wire. It ends in the hub at level 1 with the fighting started.
void E2EWholeGame::registerAndCreate() {
    SCOPED_TRACE("register and create a role");
    // A new player's road through the login scene: register, the one server, a warrior.
    app.run(mora::LoginScene::create());
    ASSERT_TRUE(waitFor([&] { return login() && !login()->getSocketTcp().empty(); }))
        << errorList();
    app.step();
    watchEvents();
    ASSERT_TRUE(app.tap("Account_Button"));
    app.step();
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::AccountLayer>(app.scene()), "Register_Button"));
    auto* form = childOf<mora::RegisterLayer>(app.scene());
    ASSERT_TRUE(form);
    form->findDeep<engine::ui::TextField>("Account_TextField")->setString(kHero);
    form->findDeep<engine::ui::TextField>("Password_TextField")->setString("secret1");
    form->findDeep<engine::ui::TextField>("Makesure_TextField")->setString("secret1");
    ASSERT_NO_FATAL_FAILURE(tapIn(form, "Register_Button"));
    ASSERT_TRUE(waitFor([&] { return login() && login()->getServer() != nullptr; })) << errorList();
    ASSERT_TRUE(app.tapIn(login(), "Login_Button"));
    // The new account has no role yet, so the entry leads to the creation scene and not to the
    // hub.
    ASSERT_TRUE(waitFor([&] { return dynamic_cast<mora::CreateScene*>(app.scene()); }))
        << errorList();
    ASSERT_TRUE(app.tap("Warrior_M_Button"));
    app.find<engine::ui::TextField>("Name_TextField")->setString(kHeroName);
    ASSERT_TRUE(app.tap("Start_Button"));
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; })) << errorList();
    EXPECT_EQ(role()->getName(), kHeroName);
    EXPECT_EQ(role()->getOccupation(), 1);
    hero_ = role()->getRoleId();
    // The other two players of the run: the PK rival who joins the family, and the chairman
    // of the family the city war is fought against.
    entry_test::WirePlayer rival, foe;
    const uint16_t loginPort = service->loginPort(), gamePort = service->gamePorts().front();
    // The character's name given here is what the PK list, the records and the applications later
    // show, so it must be the constant those searches use. Each call gives a role id, checked
    // below to be above 0.
    rival_ = rival.newCharacter(loginPort, gamePort, kRival, kRivalName, "02", "F");
    foe_ = foe.newCharacter(loginPort, gamePort, kFoe, "敌族长", "03", "M");
    ASSERT_GT(rival_, 0);
    ASSERT_GT(foe_, 0);
    hub()->showBattleLayer(0);
    ASSERT_NO_FATAL_FAILURE(nextFight());
    EXPECT_EQ(role()->getLevel(), 1);
    // Below the arena's level its button tells the level and opens nothing.
    ASSERT_NO_FATAL_FAILURE(tapHub("Arena_Button"));
    EXPECT_FALSE(childOf<mora::ArenaLayer>(hub()));
    // The expected text starts in the middle of the sentence, right after the level, so this check
    // does not fix the arena's level number.
    EXPECT_TRUE(toastShown("级开启，挑战对手得黑铁矿石，还可爆掉对手身上的装备哦。"));
}

// Earns the first levels through a real quick battle and the check-in, then rewrites the stored
// roles for the rest and enters again. Later stages rely on the exact amounts seeded here, so a
// change to them has to be carried into their checks.
void E2EWholeGame::fightToTheOpeningLevels() {
    SCOPED_TRACE("fight to the opening levels");
    mora::MainScene* scene = hub();
    mora::BattleLayer* battle = scene->battleLayer.get();
    ASSERT_TRUE(battle);
    scene->showBattleLayer(0);
    // A quick battle is two hours of real fights on the service, the cheap way up.
    ASSERT_NO_FATAL_FAILURE(tapIn(battle, "Quick_Button"));
    auto* quick = childOf<mora::QuickBattleLayer>(battle);
    ASSERT_TRUE(quick);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(quick, "Enter_Button", "Text_Set"));
    // How far the quick battle gets is not fixed, so the level is kept to work out the check-in's
    // reward: at level 12 it would be 12 * 1000 = 12000 gold.
    const int fought = role()->getLevel();
    EXPECT_GT(fought, 1);
    auto* summary = childOf<mora::BattleOfflineLayer>(scene);
    // The summary may be missing or hidden. It is closed when it shows, so that it does not cover
    // what comes next.
    if (summary && summary->isVisible()) {
        ASSERT_NO_FATAL_FAILURE(tapIn(summary, "Close_Button"));
    }

    // Not checked in today: the morning's check-in from the offer the summary leaves.
    auto* checkIn = childOf<mora::CheckInLayer>(scene);
    // The check-in screen may already have opened by itself; the hub's button is used when it has
    // not.
    if (!checkIn) {
        ASSERT_NO_FATAL_FAILURE(tapHub("CheckIn_Button"));
        checkIn = childOf<mora::CheckInLayer>(scene);
    }
    ASSERT_TRUE(checkIn);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(checkIn, "check_in", "check_In"));
    EXPECT_TRUE(checkIn->findDeep("checkIn_over_1")->isVisible());
    EXPECT_TRUE(toasted("获得金币*" + std::to_string(fought * 1000)));
    EXPECT_EQ(role()->getRoleExtendData("signed_num"), "1");
    ASSERT_NO_FATAL_FAILURE(tapIn(checkIn, "Close_Button"));

    // The rest of the way to level 30 would be hours of idle fights: the fixture's seeding
    // gives what they would have left (levels, gold, gems, drops and drugs), plus a tripod
    // strong enough that the run's fights are won whatever the draws.
    ASSERT_NO_FATAL_FAILURE(rewriteStore([&](mserver::Storage& storage) {
        // A stored role keeps two JSON texts. This parses them, lets the caller change them and
        // writes them back. An unknown id fails the ASSERT, which leaves this lambda but not the
        // seeding around it.
        auto edit = [&](int64_t id, const std::function<void(json&, json&)>& change) {
            auto row = storage.findRoleById(id);
            ASSERT_TRUE(row) << id;
            json record = json::parse(row->record);
            json state = json::parse(row->state);
            change(record, state);
            row->record = record.dump();
            row->state = state.dump();
            // The level is held twice, in the record and in a field of the row, and the two must
            // agree. A record without one counts as level 1.
            row->level = record.value("level", 1);
            storage.saveRole(*row);
        };
        edit(hero_, [&](json& record, json& state) {
            record["level"] = 30;
            record["gold"] = 100'000'000;
            record["gem"] = 5000;
            record["hp"] = 1'000'000;
            // Minimum and maximum are equal, so the attack has no spread to draw from.
            record["pAttack_min"] = 100'000;
            record["pAttack_max"] = 100'000;
            record["accuracy"] = 1000;
            // The state may have no tripod, or one that is not an object, and setting a named
            // field on such a value could throw. It is then replaced with an empty object; an
            // existing tripod keeps its other fields.
            json tripod = state.value("tripod", json::object());
            if (!tripod.is_object()) tripod = json::object();
            tripod["hp"] = 1'000'000;
            tripod["attack_min"] = 100'000;
            tripod["attack_max"] = 100'000;
            state["tripod"] = tripod;
            json sword = mserver::EquipTables::entry(kArtifactSword, storage.nextEquipServerId());
            sword["slot"] = mora::WearRegion::WEAPON;
            // One press from here gives 9, 10 or 11, the three levels that
            // wearStrengthenAndRefine() accepts.
            sword["strengthenLevel"] = 10;
            json helmet = mserver::EquipTables::entry(kHelmet, storage.nextEquipServerId());
            helmet["slot"] = mora::WearRegion::HELMET;
            state["wearEquip"] = {sword, helmet};
            // The bracelet is the whole bag. That makes it cell 0 in the wrist's list and leaves
            // the bag empty once it is worn.
            state["equipBag"] = {
                mserver::EquipTables::entry(kBracelet, storage.nextEquipServerId())};
            // A soul already in the helmet slot at grade 0, so raiseASoul() can open it from that
            // slot and expect grade 1.
            state["wearSoul"] = {{{"serverId", storage.nextSoulServerId()},
                                  {"soulId", kSoul},
                                  {"slot", mora::WearRegion::HELMET},
                                  {"level", 0},
                                  {"exp", 0},
                                  {"soulGrade", 0},
                                  {"rand", json::array({{{"kind", 1}, {"value", 1}}})},
                                  {"basic", json::array({{{"kind", 1}, {"value", 100}}})}}};
            state["tools"] = {{{"toolsId", kBlackIron}, {"quantity", 100}},
                              {{"toolsId", kTiangong}, {"quantity", 100}},
                              {{"toolsId", kSkillDrug}, {"quantity", 11}},
                              {{"toolsId", 1071}, {"quantity", 5}},
                              {{"toolsId", 1078}, {"quantity", 5}},
                              {{"toolsId", 1077}, {"quantity", 10}}};
            state["skillList"] = json::array({{{"skillId", 300002}, {"exp", 0}},
                                              {{"skillId", 300101}, {"exp", 0}},
                                              {{"skillId", 360001}, {"exp", 0}}});
            // No skill is set at the start, so the two that setSkills() picks make up the whole
            // order list.
            state["settingSkills"] = json::array({0, 0, 0, 0});
            // Idle drops are sold, so the bag holds what the run put there.
            state["colorSettings"] = {1, 1, 1, 1};
        });
        // The rival in the hero's PK city, nothing worn to lose.
        edit(rival_, [](json& record, json& state) {
            record["level"] = 30;
            state["wearEquip"] = json::array();
        });
        // The family is written in two places: in the family store with its founder, and by name
        // in the founder's own record, which is where a role's family name is read from.
        mserver::FamilyStore families(storage.database());
        ASSERT_TRUE(families.found(1, kFoeFamily, foe_, 0));
        edit(foe_, [](json& record, json&) {
            record["level"] = 20;
            record["extend"]["family_name"] = kFoeFamily;
        });
    }));
    // The client still shows the role as it was before the rewrite, so it has to enter again to
    // see the seeded one.
    ASSERT_NO_FATAL_FAILURE(playAs(kHero));
    hub()->showBattleLayer(0);
    ASSERT_NO_FATAL_FAILURE(nextFight());
    errors.clear();  // the seeding's restart dropped the link
    EXPECT_EQ(role()->getLevel(), 30);
}

// All three steps start from the one character sheet. Wearing comes first, while the bag still
// holds the bracelet, and the sheet stays open until both sub-screens have been closed.
void E2EWholeGame::wearStrengthenAndRefine() {
    SCOPED_TRACE("wear, strengthen and refine");
    ASSERT_NO_FATAL_FAILURE(tapHub("Role_Button"));
    auto* sheet = childOf<mora::RoleLayer>(hub());
    ASSERT_TRUE(sheet);

    // The bracelet from the left wrist's list.
    const int power = role()->getPower();
    // Tapping an empty slot lists the bag pieces that fit it, and the card's right button then
    // wears the chosen one. On the worn weapon below, the same button opens strengthening instead.
    ASSERT_NO_FATAL_FAILURE(tapIn(sheet, "LWrist_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(sheet, "Equip_Cell_0"));
    ASSERT_NO_FATAL_FAILURE(
        tapAndWait(sheet->findDeep("Panel_Tips"), "Right_Button", "Equip_AttributeChange"));
    const mora::EquipItem* wrist = store()->getWearEquip(mora::WearRegion::LWRIST);
    ASSERT_TRUE(wrist);
    EXPECT_EQ(wrist->getEquipId(), kBracelet);
    EXPECT_EQ(store()->getEquipItemCount(), 0);
    EXPECT_GT(role()->getPower(), power);

    // One strengthening press: the slot's label follows the answer, the stones are spent.
    const int stones =
        store()->getToolsItemCountForId(kBlackIron) + store()->getToolsItemCountForId(kTiangong);
    ASSERT_NO_FATAL_FAILURE(tapIn(sheet, "Weapon_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(sheet->findDeep("Panel_Tips"), "Right_Button"));
    auto* strengthen = childOf<mora::StrengthenLayer>(sheet);
    ASSERT_TRUE(strengthen);
    // The protection box is left alone, so the level may drop as well as stay or rise.
    ASSERT_NO_FATAL_FAILURE(tapAndWait(strengthen, "Strengthen_Button", "Strengthen_Update"));
    app.step();
    const mora::EquipItem* sword = store()->getWearEquip(mora::WearRegion::WEAPON);
    ASSERT_TRUE(sword);
    const int level = sword->getStrengthenLevel();
    EXPECT_TRUE(level == 9 || level == 10 || level == 11) << level;
    auto* label = dynamic_cast<engine::ui::TextBMFont*>(
        sheet->wearTable.at(mora::WearRegion::WEAPON)->findDeep("Strengthen_Label"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "+" + std::to_string(level));
    // The two kinds of stone are added up and must merely have become fewer. The check does not
    // say which kind the press takes or how many.
    EXPECT_LT(
        store()->getToolsItemCountForId(kBlackIron) + store()->getToolsItemCountForId(kTiangong),
        stones);
    ASSERT_NO_FATAL_FAILURE(tapIn(strengthen, "Back_Button"));

    // The artifact's first refining tier from its card.
    ASSERT_NO_FATAL_FAILURE(tapIn(sheet, "Weapon_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(sheet->findDeep("Panel_Tips"), "Smelting_Button"));
    auto* smelting = below<mora::SmeltingLayer>(hub());
    ASSERT_TRUE(smelting);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(smelting, "Smelting_Btn1", "Smelting_Up"));
    app.step();
    // Fetched again after the answer rather than trusting the pointer from the strengthening step.
    sword = store()->getWearEquip(mora::WearRegion::WEAPON);
    ASSERT_TRUE(sword);
    const std::string xue = sword->getExtendData("xue1");
    ASSERT_FALSE(xue.empty());
    EXPECT_EQ(textOf(smelting, "xue_text"), "血炼+" + xue + "%");
    ASSERT_NO_FATAL_FAILURE(tapIn(smelting, "Back_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(sheet, "Back_Button"));
    EXPECT_FALSE(childOf<mora::RoleLayer>(hub()));
    // The error list was cleared at the end of the seeding stage, so this covers the entry's later
    // fights and all three steps here.
    EXPECT_TRUE(errors.empty()) << errorList();
}

void E2EWholeGame::buyInTheMall() {
    SCOPED_TRACE("buy in the mall");
    // Gems and stones are read before the mall opens, as the base for the price and the gain.
    const int gems = role()->getGem(), stones = store()->getToolsItemCountForId(kBlackIron);
    auto* mall = openFromHub<mora::ShopItemLayer>("Shop_Button", "Open_Shop");
    ASSERT_TRUE(mall);
    ASSERT_NO_FATAL_FAILURE(tapIn(mall, "Mall_Cell_0"));
    auto* popup = childOf<mora::BuyItemLayer>(mall);
    ASSERT_TRUE(popup);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(popup, "Enter_Button", "Buy_Item_Count"));
    // Relies on the mall's first cell being one 黑铁矿石 for 10 gems and on the popup opening with a
    // count of 1, since no count is entered.
    EXPECT_EQ(role()->getGem(), gems - 10);
    EXPECT_EQ(store()->getToolsItemCountForId(kBlackIron), stones + 1);
    EXPECT_TRUE(toasted("购买成功，获得黑铁矿石*1"));
    ASSERT_NO_FATAL_FAILURE(tapIn(mall, "Back_Button"));
}

void E2EWholeGame::raiseASoul() {
    SCOPED_TRACE("raise a soul");
    ASSERT_NO_FATAL_FAILURE(tapHub("Role_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::RoleLayer>(hub()), "Soul_Button"));
    // The soul view replaces nothing in the store; it hangs under the hub, while its tips card and
    // upgrade screen hang under the view, so each lookup starts from a different parent.
    auto* view = childOf<mora::RoleSoulLayer>(hub());
    ASSERT_TRUE(view);
    ASSERT_NO_FATAL_FAILURE(tapIn(view, "Helmet_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(childOf<mora::SoulTipsLayer>(view), "Right_Button"));
    auto* upgrade = childOf<mora::SoulUpgradeLayer>(view);
    ASSERT_TRUE(upgrade);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(upgrade, "Upgrade_Button", "Soul_Upgrade"));
    app.step();
    // After the answer, the screen's "before" side shows the grade just reached, +1, because it is
    // now the starting point of the next upgrade.
    EXPECT_EQ(textOf(upgrade->findDeep("Before_Soul"), "Level_Label"), "引魂等级：+1");
    EXPECT_EQ(store()->getWearSoul(mora::WearRegion::HELMET)->getSoulGrade(), 1);
    ASSERT_NO_FATAL_FAILURE(tapIn(upgrade, "Close_Button"));
    ASSERT_NO_FATAL_FAILURE(tapIn(view, "Back_Button"));
}

// Also the way to refresh the order list that acknowledged() reads, which is why expectKept()
// calls it before taking its snapshot.
mora::SkillLayer* E2EWholeGame::openSkills() {
    return openFromHub<mora::SkillLayer>("Skill_Button", "SkillList_Set");
}

void E2EWholeGame::setSkills() {
    SCOPED_TRACE("set skills");
    mora::SkillLayer* skills = openSkills();
    ASSERT_TRUE(skills);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(skills, "DoUpgrade_Button", "Skill_Up"));
    EXPECT_TRUE(toastShown("获得100点熟练度"));
    // One drug of the 11 seeded is spent for the 100 points in the toast.
    EXPECT_EQ(store()->getToolsItemCountForId(kSkillDrug), 10);
    ASSERT_NO_FATAL_FAILURE(tapIn(skills, "Settings_Button"));
    auto* order = childOf<mora::SkillSettingsLayer>(hub());
    ASSERT_TRUE(order);
    // Tapping a row selects it. Nothing reaches the service until the enter button is tapped, so
    // both choices go out in one request.
    for (int tag : {1, 2}) {
        ASSERT_TRUE(app.tapIn(order->skillList(), "Skill_Row_" + std::to_string(tag)));
    }
    ASSERT_NO_FATAL_FAILURE(tapAndWait(order, "Enter_Button", "Skill_Use"));
    EXPECT_TRUE(toastShown("设置成功"));
    // The list grew from none to the two picked. Their order is part of what later restarts must
    // keep.
    EXPECT_EQ(mora::skillHandler->getSkillOrderList().size(), 2u);
    ASSERT_NO_FATAL_FAILURE(tapIn(order, "Back_Button"));
    EXPECT_FALSE(childOf<mora::SkillSettingsLayer>(hub()));
}

// Challenges the player in the first row and expects to win, which the seeded strength makes
// certain enough for the rank to be checked exactly.
void E2EWholeGame::fightTheArena() {
    SCOPED_TRACE("fight the arena");
    const int ownRank = role()->getArenaRanking();
    const int stones = store()->getToolsItemCountForId(kBlackIron);
    auto* arena = openFromHub<mora::ArenaLayer>("Arena_Button", "Arena_List");
    ASSERT_TRUE(arena);
    ASSERT_NO_FATAL_FAILURE(tapIn(arena, mora::LazyPlayerList::rowName(0)));
    const mora::GladiatorData* target = store()->getGladiatorData(0);
    ASSERT_TRUE(target);
    // Copied before the challenge, since the list's data may change once the ranks do.
    const int targetRank = target->getRanking();
    // A smaller number is a better rank. The target has to stand above the hero, or a win would
    // not move him and the wait below would prove nothing.
    ASSERT_LT(targetRank, ownRank);
    ASSERT_NO_FATAL_FAILURE(tapIn(arena, "Challenge_Button"));
    EXPECT_FALSE(childOf<mora::ArenaLayer>(hub()));
    // The winner takes over the target's rank, so the rank itself shows that the result has
    // arrived.
    ASSERT_TRUE(waitFor([&] { return role()->getArenaRanking() == targetRank; })) << errorList();
    ASSERT_NO_FATAL_FAILURE(nextFight());
    // The reward is worked out from the rank that was won, not from the one held before. It is
    // read after the next fight has started, when the arena fight is over.
    EXPECT_EQ(store()->getToolsItemCountForId(kBlackIron),
              stones + mora::ArenaLayer::getChallengeReward(targetRank));
}

mora::PKMapLayer* E2EWholeGame::openPKMap() {
    const size_t lists = times("Get_PK_Player");
    tapHub("map_pk_btn");
    // Opening the map brings this event twice. Waiting for a single one could read the list
    // between the two.
    EXPECT_TRUE(waitFor([&] { return times("Get_PK_Player") >= lists + 2; })) << errorList();
    app.step();
    return childOf<mora::PKMapLayer>(hub());
}

// Returns the sentences of the fight records in the order they are listed and closes that screen
// again. If it did not open, the list is empty and the caller's count check fails.
std::vector<std::string> E2EWholeGame::pkRecords(mora::PKMapLayer* pk) {
    std::vector<std::string> out;
    const size_t answers = times("Get_PK_Record");
    tapIn(pk, "Review_Button");
    auto* records = childOf<mora::PKMapFightInfoLayer>(pk);
    EXPECT_TRUE(records);
    EXPECT_TRUE(waitFor([&] { return times("Get_PK_Record") > answers; })) << errorList();
    app.step();
    if (!records) return out;
    for (const auto& child : records->findDeep("Info_Container")->getChildren())
        out.push_back(sentence(child.get()));
    tapIn(records, "Close_Button");
    return out;
}

void E2EWholeGame::attackTheRival() {
    SCOPED_TRACE("attack the PK rival");
    mora::PKMapLayer* pk = openPKMap();
    ASSERT_TRUE(pk);
    engine::Node* row = nullptr;
    // Rows are numbered from 0, and the first name not found ends the loop.
    for (int i = 0; engine::Node* r = pk->findDeep(mora::LazyPlayerList::rowName(i)); ++i)
        if (textOf(r, "Name_Label") == kRivalName) row = r;
    ASSERT_TRUE(row) << "the rival is on the hero's PK map";
    const int attempts = role()->getPkNumber();
    ASSERT_GT(attempts, 0);
    ASSERT_NO_FATAL_FAILURE(tapIn(row, "Attack_Button"));
    // The attempt used up is the sign that the attack was accepted. Its fight still has to play
    // out, hence the wait for the next fight before the map is opened again.
    ASSERT_TRUE(waitFor([&] { return role()->getPkNumber() == attempts - 1; })) << errorList();
    ASSERT_NO_FATAL_FAILURE(nextFight());
    pk = openPKMap();
    ASSERT_TRUE(pk);
    const auto records = pkRecords(pk);
    // The hero is a new role with one attack behind him, so there must be exactly one record.
    ASSERT_EQ(records.size(), 1u);
    // Searched for inside the sentence, as the record may have other text around it.
    EXPECT_NE(records[0].find(std::string("恶意攻击") + kRivalName + "，你战胜了他"),
              std::string::npos)
        << records[0];
    ASSERT_NO_FATAL_FAILURE(tapIn(pk, "Back_Button"));
}

void E2EWholeGame::takeTheMail() {
    SCOPED_TRACE("send and receive mail");
    // The operator's mail to every role.
    std::string error;
    // Called with the service's options and not through the running client. The mail goes to three
    // roles, the hero, the rival and the foe, and brings the 100 gems and two 天工神石 checked below.
    const auto sent =
        mserver::Service::sendMail(serviceOptions, kOperatorMail, "1|1:100,3|1021:2", error);
    ASSERT_TRUE(sent) << error;
    EXPECT_EQ(*sent, 3);
    const int gems = role()->getGem(), tiangong = store()->getToolsItemCountForId(kTiangong);
    auto* box = openFromHub<mora::MailLayer>("Mail_Button", "MailList_Set");
    ASSERT_TRUE(box);
    auto* view = box->findDeep<engine::ui::ListView>("Mail_ListView");
    ASSERT_EQ(view->getItems().size(), 1u);
    EXPECT_EQ(textOf(view->getItems()[0].get(), "Title_Label"), kAwardTitle);
    const size_t items = times("Get_Item_Msg");
    ASSERT_NO_FATAL_FAILURE(tapIn(view->getItems()[0]->getChildren().at(0).get(), "Get_Button"));
    // One item event for each of the mail's two awards. After just one, either the gems or the
    // stones could still be missing.
    ASSERT_TRUE(waitFor([&] { return times("Get_Item_Msg") >= items + 2; })) << errorList();
    EXPECT_EQ(role()->getGem(), gems + 100);
    EXPECT_EQ(store()->getToolsItemCountForId(kTiangong), tiangong + 2);
    ASSERT_TRUE(waitFor([&] { return view->getItems().empty(); })) << errorList();
    ASSERT_NO_FATAL_FAILURE(tapIn(box, "Back_Button"));
}

// The hub has one button for families. For a role without a family it opens the directory, held in
// familyListLayer; openMine() taps the same button for a member, and the screen is then in
// familyMineLayer. The events differ too, so using the wrong helper ends in a failed wait.
mora::Family_List_AllLayer* E2EWholeGame::openDirectory() {
    const size_t lists = times("Get_All_FamilyInfo");
    tapHub("Guild_Button");
    EXPECT_TRUE(waitFor([&] { return times("Get_All_FamilyInfo") > lists; })) << errorList();
    return dynamic_cast<mora::Family_List_AllLayer*>(hub()->familyListLayer.get());
}

mora::Family_Member_InfoLayer* E2EWholeGame::openMine() {
    const size_t opened = times("Open_Family");
    tapHub("Guild_Button");
    EXPECT_TRUE(waitFor([&] { return times("Open_Family") > opened; })) << errorList();
    return dynamic_cast<mora::Family_Member_InfoLayer*>(hub()->familyMineLayer.get());
}

// The temple takes the member screen's place in familyMineLayer, so `mine` must not be used after
// the tap and the layer is read from the hub again.
mora::Family_Member_TempleLayer* E2EWholeGame::openTemple() {
    mora::Family_Member_InfoLayer* mine = openMine();
    if (!mine) return nullptr;
    tapIn(mine, "Temple_Button");
    return dynamic_cast<mora::Family_Member_TempleLayer*>(hub()->familyMineLayer.get());
}

// The one client changes players: the hero founds, the rival applies, the hero accepts. Every
// change is a new entry, so each player sees what the service stored and not what the last session
// left on screen.
void E2EWholeGame::foundAFamilyTheRivalJoins() {
    SCOPED_TRACE("found a family that the rival joins");
    const int gems = role()->getGem();
    mora::Family_List_AllLayer* directory = openDirectory();
    ASSERT_TRUE(directory);
    ASSERT_NO_FATAL_FAILURE(tapIn(directory, "Create_Button"));
    auto* field = directory->findDeep<engine::ui::TextField>("Input_TextBox");
    ASSERT_TRUE(field);
    // The field is tapped before the text goes in, so it is entered the way a player would type
    // it.
    ASSERT_NO_FATAL_FAILURE(tapIn(directory, "Input_TextBox"));
    field->insertText(kFamily);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(directory, "Enter_Button", "Create_Family"));
    EXPECT_TRUE(toastShown("创建成功"));
    EXPECT_EQ(role()->getGem(), gems - 300);

    // The rival, in its own session: the PK record of the attack, then the application.
    ASSERT_NO_FATAL_FAILURE(playAs(kRival));
    mora::PKMapLayer* pk = openPKMap();
    ASSERT_TRUE(pk);
    const auto records = pkRecords(pk);
    // The same fight seen from the other side: one record again, now worded as a defeat.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find(std::string("被") + kHeroName + "恶意攻击，你战败了"),
              std::string::npos)
        << records[0];
    ASSERT_NO_FATAL_FAILURE(tapIn(pk, "Back_Button"));
    directory = openDirectory();
    ASSERT_TRUE(directory);
    engine::Node* row = nullptr;
    // The foe's family is in the directory as well, so the row is found by name and not by
    // position.
    for (const auto& item : directory->familyListView()->getItems())
        if (textOf(item.get(), "FamilyName_Label") == kFamily) row = item.get();
    ASSERT_TRUE(row);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(row, "Request_Button", "Join_Family"));
    EXPECT_TRUE(toastShown("申请成功"));

    // The hero accepts it from the family's applications.
    ASSERT_NO_FATAL_FAILURE(playAs(kHero));
    mora::Family_Member_InfoLayer* mine = openMine();
    ASSERT_TRUE(mine);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(mine, "Apply_Button", "Get_Family_ApplyerList"));
    auto* review = childOf<mora::Family_Apply_ListLayer>(mine);
    ASSERT_TRUE(review);
    engine::Node* applicant = nullptr;
    for (const auto& item : review->findDeep<engine::ui::ListView>("Apply_ListView")->getItems())
        if (textOf(item.get(), "Name_Label") == kRivalName) applicant = item.get();
    ASSERT_TRUE(applicant);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(applicant, "Agree_Button", "Operate_Family"));
    EXPECT_TRUE(toastShown("操作成功"));
    // Entering again makes the member count come from the service: the founder and the accepted
    // rival, 2 of 20.
    ASSERT_NO_FATAL_FAILURE(playAs(kHero));
    mine = openMine();
    ASSERT_TRUE(mine);
    EXPECT_EQ(textOf(mine, "Number_Label"), "2/20");
    EXPECT_EQ(role()->getRoleExtendData("family_name"), kFamily);
    ASSERT_NO_FATAL_FAILURE(tapIn(mine, "Close_Button"));
}

void E2EWholeGame::fightTheGuard() {
    SCOPED_TRACE("fight a guard boss");
    // The service refuses a challenge while the last fight's record still replays: two
    // minutes on, in a new session whose battle layer has not asked for a fight yet.
    setEpoch(app.epoch() + 120);
    ASSERT_NO_FATAL_FAILURE(playAs(kHero));
    mora::Family_Member_TempleLayer* temple = openTemple();
    ASSERT_TRUE(temple);
    // Where the remaining challenges are read. The number is copied into `left`, and the wait
    // below asks the store again rather than using this pointer, which an update could leave
    // behind.
    const mora::RoleGuardInfo* guard = store()->getRoleGuardInfo();
    ASSERT_TRUE(guard);
    const int left = guard->getCishu();
    ASSERT_GT(left, 0);
    ASSERT_NO_FATAL_FAILURE(tapIn(temple->findDeep("Boss_one"), "Boss_Button"));
    auto* tip = childOf<mora::Family_Guard_Tip>(temple);
    ASSERT_TRUE(tip);
    const size_t fights = times("Start_Battle");
    ASSERT_NO_FATAL_FAILURE(tapIn(tip, "Chanllenge_Button"));
    ASSERT_TRUE(waitFor([&] {
        // Both are needed: the fight has started, and the challenge has been counted against the
        // hero.
        return times("Start_Battle") > fights && store()->getRoleGuardInfo()->getCishu() < left;
    })) << errorList();
    const mora::FamilyItem* family = store()->getMyFamilyItem();
    ASSERT_TRUE(family);
    // The strong hero fells the first boss or wears it down.
    EXPECT_TRUE(family->getBossId() == 2 || family->getBossBlood() > 0);
    // Lets the guard's fight play out and the ordinary fighting go on, so the next stage does not
    // begin in the middle of it.
    ASSERT_NO_FATAL_FAILURE(nextFight());
}

engine::Node* E2EWholeGame::openWarTab() {
    // The battle layer stands over the hub after a family fight: a new session each time.
    playAs(kHero);
    mora::Family_Member_TempleLayer* temple = openTemple();
    if (!temple) return nullptr;
    // Counted once the temple is open, so that the wait is for the answer to this tab. The node
    // returned is good until the tab is drawn again; after that it has to be looked up anew.
    const size_t drawn = times("Family_Battle_Init");
    tapIn(temple->findDeep("Button_ListView"), "Temple_Tab_3");
    EXPECT_TRUE(waitFor([&] { return times("Family_Battle_Init") > drawn; })) << errorList();
    return temple->findDeep("FamilyWar_main");
}

// Walks the fake clock through one war: registration on Monday, joining on Tuesday morning, the
// fight at 20:00 and the result at 21:00. The clock is set before each side acts, because the
// service accepts a step during its own phase, and the tab's stage label confirms the phase each
// time.
void E2EWholeGame::winTheCityWarAndWatchItsReplay() {
    SCOPED_TRACE("register for the city war and watch its replay");
    // Plays the foe for one request. It logs in on the login port, opens the game port with the
    // user id and ticket from that answer, sends the request and returns the names of the events
    // that came back. A new player object each time means that no link has to last through the
    // jumps of the clock. Only the registration names a city.
    auto foeCalls = [&](const std::string& op) {
        entry_test::WirePlayer foe;
        foe.open("127.0.0.1:" + std::to_string(service->loginPort()));
        json login = foe.call("login", {{"username", kFoe}, {"password", "secret1"}});
        foe.open("127.0.0.1:" + std::to_string(service->gamePorts().front()));
        foe.call("enter", {{"serverId", 1},
                           {"userId", entry_test::WirePlayer::change(login, "userId")},
                           {"ticket", entry_test::WirePlayer::change(login, "ticket")}});
        json answer = op == "familyBattleApply" ? foe.call(op, {{"city", 1}}) : foe.call(op);
        return entry_test::WirePlayer::events(answer);
    };
    // Monday: both chairmen register for city 1.
    setEpoch(static_cast<double>(FixedZone::at(2023, 11, 20, 10, 0)));
    EXPECT_EQ(foeCalls("familyBattleApply"), std::vector<std::string>{"Family_Battle_Apply"});
    engine::Node* tab = openWarTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(textOf(tab, "stage_label"), "家族报名中");
    ASSERT_NO_FATAL_FAILURE(tapIn(tab, "Button_apply1"));
    // The tip opens under the temple and not under the tab. The raw pointer is fetched again
    // further down, after the tab has been redrawn.
    auto* temple = hub()->familyMineLayer.get();
    auto* tip = childOf<mora::Family_War_Tip>(temple);
    ASSERT_TRUE(tip);
    ASSERT_NO_FATAL_FAILURE(tapAndWait(tip, "Enter_Button", "Family_Battle_Apply"));
    EXPECT_TRUE(toastShown("报名成功"));

    // Tuesday: both join their family's war.
    setEpoch(static_cast<double>(FixedZone::at(2023, 11, 21, 10, 0)));
    EXPECT_EQ(foeCalls("familyBattleJoin"), std::vector<std::string>{"Family_Battle_Join"});
    tab = openWarTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(textOf(tab, "stage_label"), "成员参战报名中");
    ASSERT_NO_FATAL_FAILURE(tapAndWait(tab, "Button_join1", "Family_Battle_Join"));
    EXPECT_TRUE(toastShown("加入成功"));

    // 20:00 the war is fought; at 21:00 the tab's countdown draws the holder.
    setEpoch(static_cast<double>(FixedZone::at(2023, 11, 21, 20, 0, 5)));
    tab = openWarTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(textOf(tab, "stage_label"), "城战争夺中");
    // Taken before the clock moves to 21:00. No tap follows: the countdown asks by itself, and a
    // count taken later could miss the answer.
    const size_t drawn = times("Family_Battle_Init");
    setEpoch(static_cast<double>(FixedZone::at(2023, 11, 21, 21, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(waitNext("Family_Battle_Init", drawn));
    // The tab is drawn anew from the answer.
    tab = hub()->familyMineLayer->findDeep("FamilyWar_main");
    ASSERT_TRUE(tab);
    EXPECT_EQ(textOf(tab, "stage_label"), "城战已结束");
    EXPECT_EQ(textOf(tab, "Text_zhanling1"), std::string("占领: ") + kFamily);

    // The progress lists city 1's match; its replay plays the stored duel to its end.
    ASSERT_NO_FATAL_FAILURE(tapAndWait(tab, "Button_zhankuang", "Family_Battle_Get_Date"));
    temple = hub()->familyMineLayer.get();
    auto* progress = childOf<mora::family_War_Progress>(temple);
    ASSERT_TRUE(progress);
    auto rows = progress->findDeep<engine::ui::ListView>("ListView_list")->getItems();
    // The match is read from the second row, so there must be at least two.
    ASSERT_GE(rows.size(), 2u);
    // The sides stand in the order the families registered; the hero's side won.
    engine::Node* match = rows[1].get();
    // Finds the hero's side, which decides which name and which win mark to expect. If the hero's
    // family is on the left, the left mark must show and the right one must not; on the right it
    // is the reverse.
    const bool first = textOf(match, "Text_name1") == kFamily;
    EXPECT_EQ(textOf(match, first ? "Text_name1" : "Text_name2"), kFamily);
    EXPECT_EQ(textOf(match, first ? "Text_name2" : "Text_name1"), kFoeFamily);
    EXPECT_TRUE(match->findDeep(first ? "Image_win1" : "Image_win2")->isVisible());
    EXPECT_FALSE(match->findDeep(first ? "Image_win2" : "Image_win1")->isVisible());
    ASSERT_NO_FATAL_FAILURE(tapIn(match, "Button_apply1"));
    ASSERT_TRUE(childOf<mora::family_War_Battle>(progress));
    // Remembers that the toast was seen, so the result stays true even if the toast has gone by
    // the time it is asked for again.
    bool ended = false;
    ASSERT_TRUE(waitFor([&] {
        ended = ended || toastShown("战斗结束");
        return ended;
    }));
    EXPECT_TRUE(errors.empty()) << errorList();
}

void E2EWholeGame::drawTheLottery() {
    SCOPED_TRACE("draw the lottery");
    // A new entry leaves the temple and the replay behind and gives the hub back for the next
    // button.
    ASSERT_NO_FATAL_FAILURE(playAs(kHero));
    auto* wheel = openFromHub<mora::LotteryLayer>("Lottery_Button", "Open_Luck_Award");
    ASSERT_TRUE(wheel);
    EXPECT_EQ(textOf(wheel, "Count_Label"), "1次");
    // Both counts are read before the tap, because one draw brings both events, the prize first
    // and the counters later. Reading the second count after the first wait could already include
    // it.
    const size_t drawn = times("Get_Luck_Award"), reopened = times("Open_Luck_Award");
    ASSERT_NO_FATAL_FAILURE(tapIn(wheel, "Draw_Button"));
    ASSERT_NO_FATAL_FAILURE(waitNext("Get_Luck_Award", drawn));
    // The counters come again once the spin, the landing and the flight are over.
    ASSERT_NO_FATAL_FAILURE(waitNext("Open_Luck_Award", reopened));
    EXPECT_EQ(textOf(wheel, "Count_Label"), "0次");
    ASSERT_NO_FATAL_FAILURE(tapIn(wheel, "Close_Button"));
}

void E2EWholeGame::claimAnAchievement() {
    SCOPED_TRACE("claim an achievement");
    // Both awards are read before the list is opened: the claim adds 30 gems and five stones.
    const int gems = role()->getGem(), stones = store()->getToolsItemCountForId(kBlackIron);
    auto* achievements = openFromHub<mora::GiftAchieveLayer>("Gift_Button", "Update_AchieveList");
    ASSERT_TRUE(achievements);
    engine::Node* row = nullptr;
    // Found by its title, so the order of the list does not matter. The hero was seeded at level
    // 30, past the 10 asked for, and has not claimed it yet, so its button must show.
    for (const auto& item :
         achievements->findDeep<engine::ui::ListView>("Achieve_List")->getItems())
        if (textOf(item.get(), "Title_Label") == "玩家等级达到10级") row = item.get();
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->findDeep("Get_Button")->isVisible());
    ASSERT_NO_FATAL_FAILURE(tapAndWait(row, "Get_Button", "Update_AchieveList"));
    EXPECT_EQ(role()->getGem(), gems + 30);
    EXPECT_EQ(store()->getToolsItemCountForId(kBlackIron), stones + 5);
    ASSERT_NO_FATAL_FAILURE(tapIn(achievements, "Close_Button"));
}

void E2EWholeGame::buyARechargeTier() {
    SCOPED_TRACE("buy a recharge tier");
    const int gems = role()->getGem();
    ASSERT_NO_FATAL_FAILURE(tapHub("Firstcharge_Button"));
    auto* offer = childOf<mora::FirstChargeLayer>(hub());
    ASSERT_TRUE(offer);
    ASSERT_NO_FATAL_FAILURE(tapIn(offer, "Charge_Button"));
    auto* charge = childOf<mora::ChargeLayer>(hub());
    ASSERT_TRUE(charge);
    engine::Node* tier = nullptr;
    // The button's tag identifies the tier, not the place of the cell. Tag 0 is the one that gives
    // 60 gems and leaves order 101.
    for (const auto& cell : charge->findDeep("Panel_Charge")->getChildren())
        if (cell->findDeep("Buy_Button")->getTag() == 0) tier = cell.get();
    ASSERT_TRUE(tier);
    // The embedded service's auto payment channel delivers the order at once.
    ASSERT_NO_FATAL_FAILURE(tapAndWait(tier, "Buy_Button", "Update_Vip"));
    EXPECT_EQ(role()->getGem(), gems + 60);
    EXPECT_TRUE(store()->isInOrderList(101));
    EXPECT_GE(role()->getVip(), 1);
    // Looks into the service's own database file, because the client's store cannot tell whether
    // the purchase was written once or twice. Exactly one order must be there.
    mserver::Database db(serviceOptions.dataDir / "mora.sqlite3");
    auto orders = db.prepare("SELECT COUNT(*) FROM charge_orders");
    ASSERT_TRUE(orders.step());
    EXPECT_EQ(orders.columnInt(0), 1);
    ASSERT_NO_FATAL_FAILURE(tapIn(charge, "Back_Button"));
}

void E2EWholeGame::logOutAndBackIn() {
    SCOPED_TRACE("log out through the settings and back in");
    // Must be taken before the logout, which empties the store.
    const Kept before = acknowledged();
    ASSERT_NO_FATAL_FAILURE(tapHub("Setting_Button"));
    auto* settings = childOf<mora::SettingLayer>(hub());
    ASSERT_TRUE(settings);
    ASSERT_NO_FATAL_FAILURE(tapIn(settings, "Login_Button"));
    ASSERT_TRUE(login());
    // The gems are gone from the client, so whatever expectKept() finds afterwards came from the
    // service and was not left over.
    EXPECT_EQ(mora::GlobalData::getInstance()->getRoleData()->getGem(), 0);
    ASSERT_NO_FATAL_FAILURE(logInThroughTheLoginScene());
    ASSERT_NO_FATAL_FAILURE(expectKept(before));
}

// Checks what the snapshot does not hold: the mail already taken must not come back after a
// restart, and the family must still have both members.
void E2EWholeGame::expectMailTakenAndTheMemberKept() {
    SCOPED_TRACE("the mail taken and the family's member kept");
    auto* box = openFromHub<mora::MailLayer>("Mail_Button", "MailList_Set");
    ASSERT_TRUE(box);
    // The arena's daily ranking awards came meanwhile; the operator's mail taken is gone.
    for (const auto& item : box->findDeep<engine::ui::ListView>("Mail_ListView")->getItems())
        EXPECT_NE(textOf(item.get(), "Title_Label"), kAwardTitle);
    ASSERT_NO_FATAL_FAILURE(tapIn(box, "Back_Button"));
    mora::Family_Member_InfoLayer* mine = openMine();
    ASSERT_TRUE(mine);
    EXPECT_EQ(textOf(mine, "Number_Label"), "2/20");
    ASSERT_NO_FATAL_FAILURE(tapIn(mine, "Close_Button"));
}

TEST_F(E2EWholeGame, APlayThroughOfEveryFeatureKeepsWhatTheServiceAcknowledged) {
    ASSERT_TRUE(started);
    // The login scene finds the service through the lookup host; the payment channel
    // delivers at once. Both hold for every service of the run.
    auto* settings = engine::UserDefault::getInstance();
    settings->setStringForKey(mora::config::kLookupHostKey, "127.0.0.1");
    serviceOptions.testPayment = mserver::TestPayment::Auto;
    // The payment option is read from the service's options, so the service has to start again
    // with it. The lookup port is written after that, as it is taken from the newly started
    // service.
    ASSERT_NO_FATAL_FAILURE(restartService());
    settings->setIntegerForKey(mora::config::kLookupPortKey, service->lookupPort());

    ASSERT_NO_FATAL_FAILURE(registerAndCreate());
    ASSERT_NO_FATAL_FAILURE(fightToTheOpeningLevels());
    // The seeding restarted the service, so its lookup port is written again before the login
    // scene is next used, in the first restart below.
    settings->setIntegerForKey(mora::config::kLookupPortKey, service->lookupPort());
    ASSERT_NO_FATAL_FAILURE(wearStrengthenAndRefine());
    ASSERT_NO_FATAL_FAILURE(buyInTheMall());
    ASSERT_NO_FATAL_FAILURE(raiseASoul());
    ASSERT_NO_FATAL_FAILURE(setSkills());
    ASSERT_NO_FATAL_FAILURE(fightTheArena());
    // The first restart comes when gear, soul, skills and arena rank have been changed but the
    // hero has no family and has bought nothing, so it also checks that those fields stay empty.
    ASSERT_NO_FATAL_FAILURE(restartUnderTheHub());

    ASSERT_NO_FATAL_FAILURE(attackTheRival());
    ASSERT_NO_FATAL_FAILURE(takeTheMail());
    ASSERT_NO_FATAL_FAILURE(foundAFamilyTheRivalJoins());
    ASSERT_NO_FATAL_FAILURE(fightTheGuard());
    ASSERT_NO_FATAL_FAILURE(winTheCityWarAndWatchItsReplay());
    ASSERT_NO_FATAL_FAILURE(drawTheLottery());
    ASSERT_NO_FATAL_FAILURE(claimAnAchievement());
    ASSERT_NO_FATAL_FAILURE(buyARechargeTier());
    // The second restart repeats the comparison with the family, the recharge order and the VIP
    // level now filled in.
    ASSERT_NO_FATAL_FAILURE(restartUnderTheHub());
    ASSERT_NO_FATAL_FAILURE(expectMailTakenAndTheMemberKept());

    ASSERT_NO_FATAL_FAILURE(logOutAndBackIn());
    // restartUnderTheHub() cleared the list, so this covers the mail and family check and the last
    // logout and login.
    EXPECT_TRUE(errors.empty()) << errorList();
}

}  // namespace
