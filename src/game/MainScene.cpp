/*
 * Runs the main screen around a battle that starts hidden behind it. createLayerMenu() binds the
 * layout's nodes, starts animations, countdown and listeners, and fills the labels from the role
 * data in GlobalData. From then on button presses open screens or send requests through the data
 * handlers, while events refresh the labels, badges and family screens. mapLevel, battleLayer,
 * newQuick and newBoss are shared between the battle calls and the badge check.
 */
#include "src/game/MainScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "native/sdk/SdkApi.h"
#include "native/store/GlobalData.h"
#include "src/CountdownText.h"
#include "src/DispatchEvent.h"
#include "src/ImageName.h"
#include "src/LogoutSequence.h"
#include "src/MapName.h"
#include "src/game/AlertLayer.h"
#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/activity/LotteryLayer.h"
#include "src/game/activity/OpenActScene.h"
#include "src/game/arena/ArenaLayer.h"
#include "src/game/battle/BattleLayer.h"
#include "src/game/battle/BattleOfflineLayer.h"
#include "src/game/charge/ChargeLayer.h"
#include "src/game/charge/VipLayer.h"
#include "src/game/chat/ChatDataHandler.h"
#include "src/game/chat/ChatTicker.h"
#include "src/game/chat/ChatWholeLayer.h"
#include "src/game/checkIn/CheckInLayer.h"
#include "src/game/effect/Effect.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/Family_List_AllLayer.h"
#include "src/game/family/Family_Member_InfoLayer.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/game/firstcharge/FirstChargeLayer.h"
#include "src/game/gift/GiftAchieveLayer.h"
#include "src/game/gift/GiftDataHandler.h"
#include "src/game/mail/MailDataHandler.h"
#include "src/game/mail/MailLayer.h"
#include "src/game/map/PKMapDataHandler.h"
#include "src/game/map/PKMapLayer.h"
#include "src/game/newcomerGift/NewcomerGiftTable.h"
#include "src/game/newcomerGift/NewcomerGiftTips.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/game/ranking/LevelRankingLayer.h"
#include "src/game/role/RoleLayer.h"
#include "src/game/setting/SettingLayer.h"
#include "src/game/shop/ShopDataHandler.h"
#include "src/game/shop/ShopItemLayer.h"
#include "src/game/skill/SkillLayer.h"
#include "src/game/soul/SoulShopLayer.h"
#include "src/game/tripod/MeltingLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/AttributeTipsLayer.h"
#include "src/tips/ErrorString.h"
#include "src/tips/RichTipsLayer.h"
#include "src/tips/ShowTips.h"
#include "src/tips/SystemTipsLayer.h"
#include "src/update/UpdateCheckLayer.h"

namespace mora {

namespace {

// One pass lasts count times delay: 12 frames at 0.08 s take 0.96 s, and then the loop starts
// again.
void loopFrames(engine::Node* sprite, const char* name, int count, float delay) {
    auto animate = engine::Animate::create(frameNames(name, count), delay);
    sprite->runAction(engine::RepeatForever::create(animate.get()));
}

// One flight over the background: the wait before it, its duration, and its height (share
// of the background's height) where it comes in on the right.
struct Flight {
    float wait;
    float duration;
    float startHeight;
};
// A round takes wait + duration + 1 seconds, here 10, 11 and 12, so the three flights drift
// against one another and line up again after 660 s.
constexpr Flight kFlights[] = {{1, 8, 0.55f}, {4, 6, 0.40f}, {6, 5, 0.70f}};

// bindButtons() finds a badge sprite in each of these, and checkNewFlag() switches the badges by
// the same names. A name used there has to be listed here too.
constexpr const char* kBadgeButtons[] = {"Role_Sub_Button", "Battle_Button",  "Skill_Button",
                                         "Mail_Button",     "Tripod_Button",  "Arena_Button",
                                         "Soul_Button",     "Activty_Button", "Lottery_Button",
                                         "VIP_Button",      "Gift_Button"};

}  // namespace

// Building is a step after the constructor, so the RefPtr already holds the scene when
// createLayerMenu() hands this to listeners.
engine::RefPtr<MainScene> MainScene::create() {
    engine::RefPtr<MainScene> scene(new MainScene());
    scene->createLayerMenu();
    return scene;
}

MainScene::MainScene() {
    engine::Director* director = engine::Director::getInstance();
    visibleSize = director->getVisibleSize();
    origin = director->getVisibleOrigin();
    // Starting from the last login map makes hangsMapStatus() report it as reached at first.
    mapLevel = GlobalData::getInstance()->getLastLoginMapId();
}

MainScene::~MainScene() = default;

// The order matters. bindSummary() and bindButtons() fill pointers that later steps use without a
// null check: chargeButtonSwap() and setupNewcomerGift() need the buttons, updateData() and
// hangsMapStatus() the labels, and checkNewFlag() the badges.
void MainScene::createLayerMenu() {
    // The pointer is fetched once and kept, so later refreshes rely on GlobalData updating this
    // same object and not replacing it.
    role_ = GlobalData::getInstance()->getRoleData();

    loadLayout(kLayout);

    // Each becomes the current layer of its kind, which the toast functions reach.
    addChild(SystemTipsLayer::create(), SystemTipsLayer::kZOrder);
    addChild(AttributeTipsLayer::create(), AttributeTipsLayer::kZOrder);
    addChild(RichTipsLayer::create(), RichTipsLayer::kZOrder);

    bindSummary();
    bindButtons();
    startLoopAnimations();
    chargeButtonSwap();
    setupNewcomerGift();
    setupSevenDays();
    registerListeners();

    updateData();
    showBattleLayer(mapLevel);
    showChatLayer();
    setFlyAnimation(seek<engine::Node>("Panel_BackGround"));
    keypadEvent();
    checkUpdate();

    // Comes after showBattleLayer(), so that the battle layer gets the two flags computed here as
    // well.
    checkNewFlag();
    listen("Check_New_Tip", [this] { checkNewFlag(); });
    // A game link that came back after a drop (the service restarted, say) is one the game
    // server has not admitted, and it refuses every request on it: the player logs in again.
    listen("Error_Info", [] {
        // The message is text, so the code is turned into a string for the comparison. Other error
        // codes are ignored here.
        if (GlobalData::getInstance()->getMessage("Error_Info") ==
            std::to_string(ErrorCode::eREC_NotEntered))
            LogoutSequence::run();
    });
    // A listener object of its own lets onLoginAgain() drop this event and leave the scene's
    // others connected.
    loginAgainListener_.add("Check_Login_Again", [this] { onLoginAgain(); });
}

void MainScene::bindSummary() {
    roleSprite_ = seek<engine::Sprite>("Role_Sprite");
    const int job = role_->getOccupation(), sex = role_->getSex();
    if (auto frame = getPlayerImageName(job, sex)) roleSprite_->setSpriteFrame(*frame);
    roleSprite_->setFlippedX(sex == 0);
    // Each scaling is followed by its own reverse, so a round of four half-second steps ends at
    // the starting size. Without the reverses a round would multiply the size by 1.01 * 0.98 =
    // 0.9898, and the figure would shrink steadily.
    auto breathe = engine::ScaleBy::create(0.5f, 1.01f);
    auto shrink = engine::ScaleBy::create(0.5f, 0.98f);
    roleSprite_->runAction(engine::RepeatForever::create(
        engine::Sequence::create(
            {breathe.get(), breathe->reverse().get(), shrink.get(), shrink->reverse().get()})
            .get()));

    auto* panel = seek<engine::Node>("Panel_property");
    if (auto frame = getHeadImageName(job, sex))
        seek<engine::Sprite>(panel, "Player_Head")->setSpriteFrame(*frame);
    nameLabel_ = seek<engine::ui::Text>(panel, "Name_Label");
    levelLabel_ = seek<engine::ui::TextAtlas>(panel, "Level_Label");
    powerLabel_ = seek<engine::ui::TextAtlas>(panel, "Power_Label");
    vipLabel_ = seek<engine::ui::TextAtlas>(panel, "Vip_Label");
    goldLabel_ = seek<engine::ui::Text>(panel, "Gold_Label");
    gemLabel_ = seek<engine::ui::Text>(panel, "Gem_Label");
    mapLabel = seek<engine::ui::Text>(panel, "Map_Label");
    expProgress_ = seek<engine::ui::LoadingBar>("Exp_Progress");
    expLabel_ = seek<engine::ui::Text>("Exp_Label");
    chatBox_ = seek<engine::Node>("Chat_ScrollBox");
    // The ticker has to exist before the first "Get_Chat_Msg", because onChatMsg() uses it without
    // a check.
    chatTicker_ = std::make_unique<ChatTicker>(chatBox_);
}

void MainScene::bindButtons() {
    // Buttons without a handler open screens that are not part of the client yet; they
    // keep their place and feedback until their screens come.
    struct Entry {
        const char* name;
        Handler onPress;
    };
    constexpr Entry kButtons[] = {
        {"Role_Button", &MainScene::onRole},
        {"map_pk_btn", &MainScene::onPkMap},
        {"Role_Sub_Button", &MainScene::onRole},
        {"Battle_Button", &MainScene::onBattle},
        {"Counterpart_Button", &MainScene::onNotOpenYet},
        {"month_card", &MainScene::onNotOpenYet},
        {"Newcomer_Button", &MainScene::onNewcomer},
        {"Package_Button", &MainScene::onPackage},
        {"Skill_Button", &MainScene::onSkill},
        {"Shop_Button", &MainScene::onShop},
        {"Setting_Button", &MainScene::onSetting},
        {"Mail_Button", &MainScene::onMail},
        {"Tripod_Button", &MainScene::onTripod},
        {"Arena_Button", &MainScene::onArena},
        {"Firstcharge_Button", &MainScene::onFirstCharge},
        {"Charge_Button", &MainScene::onCharge},
        {"Soul_Button", &MainScene::onSoul},
        {"Activty_Button", &MainScene::onNotOpenYet},
        {"Lottery_Button", &MainScene::onLottery},
        {"Sevendays_Button", &MainScene::onSevenDays},
        {"VIP_Button", &MainScene::onVip},
        {"Guild_Button", &MainScene::onGuild},
        {"Gift_Button", &MainScene::onGift},
        {"CheckIn_Button", &MainScene::onCheckIn},
        {"Chat_Button", &MainScene::onChat},
        {"Ranking_Button", &MainScene::onRanking},
    };
    for (const Entry& entry : kButtons) {
        auto* button = seek<engine::ui::Button>(entry.name);
        // Role_Button alone gets no pressed action. The string_view compares characters; comparing
        // the two char pointers would not be reliable.
        button->setPressedActionEnabled(std::string_view(entry.name) != "Role_Button");
        // The handler is captured by value, because entry and the table are gone by the time a
        // button is pressed.
        if (Handler onPress = entry.onPress)
            button->addClickEventListener(
                [this, onPress](engine::ui::Widget*) { (this->*onPress)(); });
    }
    // The badge has the same name under each button, so the search starts at the button and not at
    // the scene.
    for (const char* name : kBadgeButtons)
        badges_[name] = seek<engine::Sprite>(seek<engine::Node>(name), "Tips_Effect");

    auto* bag = seek<engine::Node>("Package_Button");
    // getPosition() is in the parent's coordinates, so the parent does the conversion. Through the
    // bag itself its offset would count twice.
    packageBtnPos = bag->getParent()->convertToWorldSpace(bag->getPosition());
    firstChargeButton_ = seek<engine::ui::Button>("Firstcharge_Button");
    chargeButton_ = seek<engine::ui::Button>("Charge_Button");
    newcomerButton_ = seek<engine::ui::Button>("Newcomer_Button");
    giftTime_ = seek<engine::ui::Text>(newcomerButton_, "gift_time");
}

void MainScene::startLoopAnimations() {
    struct Loop {
        const char* parent;
        const char* sprite;
        const char* frames;
        int count;
        float delay;
        bool behind;
    };
    // A sprite needs its parent's name as well: "Firstcharge_Effect" occurs under two buttons, and
    // the arena effect is looked up under Panel_1, not under its button.
    constexpr Loop kLoops[] = {
        {"main_power_title", "Attack_Effect", "fightingCapacity", 10, 0.08f, false},
        {"Battle_Button", "Battle_Effect", "battle", 12, 0.08f, false},
        {"Shop_Button", "Shop_Effect", "shop", 25, 0.15f, false},
        {"Tripod_Button", "Tripod_Effect", "tripod", 12, 0.05f, false},
        {"Panel_1", "Arena_Effect", "arena", 12, 0.08f, false},
        {"Firstcharge_Button", "Firstcharge_Effect", "firstcharge", 10, 0.15f, true},
        {"Charge_Button", "Charge_Effect", "charge", 11, 0.15f, false},
        {"Soul_Button", "Soul_Effect", "soul", 12, 0.08f, false},
        {"Sevendays_Button", "Firstcharge_Effect", "firstcharge", 10, 0.15f, true},
        {"Guild_Button", "Guild_Effect", "family", 12, 0.15f, false},
    };
    for (const Loop& loop : kLoops) {
        auto* sprite = seek<engine::Sprite>(seek<engine::Node>(loop.parent), loop.sprite);
        // A negative order draws the sprite behind its parent's own picture.
        if (loop.behind) sprite->setLocalZOrder(-1);
        loopFrames(sprite, loop.frames, loop.count, loop.delay);
    }
}

void MainScene::chargeButtonSwap() {
    // The first-charge offer stays up while it is open or its reward is still unclaimed.
    const bool firstCharge = role_->getChargeDouble() || role_->getChargeFirst();
    // The two buttons get opposite values, so one of them is shown at a time. "Update_Main" runs
    // this again when the role data has changed.
    firstChargeButton_->setVisible(firstCharge);
    chargeButton_->setVisible(!firstCharge);
}

void MainScene::setupSevenDays() {
    const GlobalData* store = GlobalData::getInstance();
    // The difference is taken as device time minus server time: with the device at 1000 and a
    // difference of 30 the server is at 970, and an opening at 900 makes elapsed 70.
    const long long serverNow = deviceSeconds() - store->getLoginTimeDifference();
    const long long elapsed = serverNow - store->getServerOpenTime();
    // Before the opening elapsed is negative and the button stays hidden. At exactly
    // kSevenDayWindow it is hidden again.
    seek<engine::Node>("Sevendays_Button")->setVisible(elapsed >= 0 && elapsed < kSevenDayWindow);
}

// The two Remove events clear the pointers, so that the next answer builds a new family screen and
// does not try to refresh a closed one.
void MainScene::registerListeners() {
    listen("Have_Not_Join_Family", [this] { onHaveNotJoinFamily(); });
    listen("RemoveFamilyListLayer", [this] { familyListLayer.reset(); });
    listen("Open_Family", [this] { onOpenFamily(); });
    listen("RemoveFamilyMineLayer", [this] { familyMineLayer.reset(); });
    listen("Get_Chat_Msg", [this] { onChatMsg(); });
    listen("Update_Main", [this] {
        updateData();
        chargeButtonSwap();
    });
    listen("Battle_Win", [this] { onBattleWin(); });
}

void MainScene::updateData() {
    nameLabel_->setString(role_->getName());
    levelLabel_->setString(int2string(role_->getLevel()));
    powerLabel_->setString(int2string(role_->getPower()));
    vipLabel_->setString(int2string(role_->getVip()));
    goldLabel_->setString(int2string(role_->getGold()));
    gemLabel_->setString(int2string(role_->getGem()));

    const int exp = role_->getExp(), expMax = role_->getExp_max();
    // A level without a maximum counts as full: there is nothing left to fill.
    if (expMax <= 0 || exp >= expMax) {
        expProgress_->setPercent(100);
        char text[64];
        std::snprintf(text, sizeof text, "%d/已满级 (100%%)", exp);
        expLabel_->setString(text);
        return;
    }
    // The cast comes before the division, since whole numbers would give 0 below the maximum; 50
    // of 200 becomes 25.0. The test above has ruled out a zero divisor.
    const double percent = static_cast<double>(exp) / expMax * 100;
    expProgress_->setPercent(static_cast<float>(percent));
    char text[96];
    std::snprintf(text, sizeof text, "%d/%d (%0.1f%%)", exp, expMax, percent);
    expLabel_->setString(text);
}

void MainScene::hangsMapStatus() {
    const GlobalData* store = GlobalData::getInstance();
    auto name = mapNameOf(mapLevel);
    if (!name) {
        mapLabel->setString("");
        return;
    }
    // The text says that the role is idling on the map when mapLevel is the last login map, and
    // that it is on its way there otherwise.
    const char* format = mapLevel == store->getLastLoginMapId() ? "在[%s]挂机中" : "正赶往[%s]";
    char text[256];
    std::snprintf(text, sizeof text, format, name->c_str());
    mapLabel->setString(text);
}

// The first call creates the battle and leaves it hidden; later calls show it and pass on the map.
// isBossFight has an effect in the later calls alone, as the creating branch does not use it.
void MainScene::showBattleLayer(int level, bool isBossFight) {
    mapLevel = level;
    if (BattleLayer* battle = battleLayer.get()) {
        battle->setVisible(true);
        battle->setMapIndex(level, isBossFight);
    } else {
        // The build's call: the idle battle starts at once and runs hidden from here on.
        auto created = BattleLayer::create();
        created->createLayerMenu(level);
        addChild(created);
        battleLayer = created.get();
        created->setVisible(false);
        // The offline summary beside it shows itself when a summary arrives.
        auto offline = BattleOfflineLayer::create();
        offline->setVisible(false);
        addChild(offline);
    }
    // Both branches leave battleLayer set, hence no check. A newly created layer has not had the
    // flags yet, so they are handed over here and not just in checkNewFlag().
    battleLayer->setNewTipsState(newQuick, newBoss);
    hangsMapStatus();
}

// This and the next three functions show the existing battle layer and switch it to another kind
// of fight. They do nothing when there is no layer, and they leave mapLevel alone, so the battle
// button still passes the idle map afterwards.
void MainScene::setArenaBattle(int ranking, const std::string& name, int level) {
    BattleLayer* battle = battleLayer.get();
    if (!battle) return;
    battle->setVisible(true);
    battle->setArenaBattle(ranking, name, level);
}

void MainScene::setFamilyBossBattle(int ranking, const std::string& name, const std::string& level,
                                    const std::string& hp) {
    BattleLayer* battle = battleLayer.get();
    if (!battle) return;
    battle->setVisible(true);
    battle->setFamilyBossBattle(ranking, name, level, hp);
}

void MainScene::setRevengeFight(bool flag) {
    BattleLayer* battle = battleLayer.get();
    if (!battle) return;
    battle->setVisible(true);
    battle->setRevengeFight(flag);
}

void MainScene::setPKFight(bool flag, const std::string& name, int level) {
    BattleLayer* battle = battleLayer.get();
    if (!battle) return;
    battle->setVisible(true);
    battle->setPKFight(flag, name, level);
}

void MainScene::showChatLayer() {
    // The world chat layer is made hidden on the first call and only shown afterwards.
    auto* chat = dynamic_cast<ChatScreen*>(chatWholeLayer.get());
    // A dynamic_cast of null gives null, so the first call, with no layer yet, takes this branch.
    if (!chat) {
        auto made = ChatWholeLayer::create();
        addChild(made.get());
        chatWholeLayer = made.get();
        made->clear();
        return;
    }
    chat->setPosition(0, 0);
    chat->setVisible(true);
    chat->onEnter();
}

void MainScene::checkUpdate() {
    addChild(UpdateCheckLayer::create(), kUpdateCheckZOrder);
}

void MainScene::setFlyAnimation(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    int tag = 1;
    for (const Flight& flight : kFlights) {
        auto bird = engine::Sprite::createWithSpriteFrameName("fly_01.png");
        // On a background of 1000 by 500 the first flight starts at (1080, 275), bends by way of
        // (650, 200) and (300, 300) and ends at (-100, 460). Start and end both lie beyond the
        // sides of the background.
        const engine::Vec2 start(size.width + 80, size.height * flight.startHeight);
        bird->setPosition(start);
        node->addChild(bird, 0, tag++);
        loopFrames(bird, "fly", 7, 0.08f);
        // Across to the upper left on a curve that sags first and climbs late.
        engine::BezierConfig path;
        path.controlPoint1 = engine::Vec2(size.width * 0.65f, start.y - size.height * 0.15f);
        path.controlPoint2 = engine::Vec2(size.width * 0.30f, start.y + size.height * 0.05f);
        path.endPosition = engine::Vec2(-100, size.height * 0.92f);
        // BezierTo sets off from wherever the sprite is, so Place has to put it back before the
        // next round. Otherwise the second flight would begin at the left end.
        auto cycle = engine::Sequence::create(
            {engine::DelayTime::create(flight.wait).get(),
             engine::BezierTo::create(flight.duration, path).get(),
             engine::Place::create(start).get(), engine::DelayTime::create(1).get()});
        bird->runAction(engine::RepeatForever::create(cycle.get()));
    }
}

void MainScene::keypadEvent() {
    engine::Director::getInstance()->getEventDispatcher().addKeyListener(
        this, [](engine::KeyCode key, bool pressed) {
            // Reacting to the release means that one press calls exitSdk() once, however long the
            // key is held.
            if (key == engine::KeyCode::Back && !pressed) SdkApi::getInstance()->exitSdk();
        });
}

// Works out each badge afresh from the store, so it can run again whenever something may have
// changed; "Check_New_Tip" is the event for that.
void MainScene::checkNewFlag() {
    const GlobalData* store = GlobalData::getInstance();
    auto badge = [this](const char* button, bool on) {
        engine::Sprite* sprite = badges_[button];
        if (on)
            showNewTipsEffect(sprite);
        else
            hideNewTipsEffect(sprite);
    };
    // The limits themselves count: 20 pieces of equipment or 10 of the skill item light the badge,
    // 19 or 9 do not.
    badge("Tripod_Button", store->getEquipItemCount() >= 20);
    badge("Skill_Button", store->getToolsItemCountForId(ItemId::SkillDrug) >= 10);
    badge("Soul_Button", store->getToolsItemCountForId(ItemId::SoulToken) > 0);

    const bool boss = role_->getBossChallengeNum() > 0;
    const bool quick = role_->getQuickBattleBuy() > 0;
    // Kept as members because showBattleLayer() passes them on again later.
    newQuick = quick;
    newBoss = boss;
    badge("Battle_Button", boss || quick);
    if (BattleLayer* battle = battleLayer.get()) battle->setNewTipsState(newQuick, newBoss);

    badge("Arena_Button", role_->getChallengeNumber() > 0);
    badge("Role_Sub_Button", store->checkHaveCanWearEquip());
    bool vipGift = false;
    // Runs from level 0 up to and including the role's own and stops at the first row not yet
    // bought; a level without a row is passed over. At level 2 with 0 and 1 bought, the row for 2
    // decides.
    for (int level = 0; level <= store->getRoleVip() && !vipGift; ++level) {
        const VipXmlData* row = store->getVipXmlData(level);
        vipGift = row && !row->getIsBuy();
    }
    badge("VIP_Button", vipGift);
    badge("Lottery_Button", role_->getNewLuck() != 0);
    badge("Gift_Button", role_->getNewAchieve() != 0);
    badge("Activty_Button", role_->getNewActivity() != 0);
    badge("Mail_Button", role_->getNewMail() != 0);
}

// On false the tip with the reason has been shown, and the callers neither send a request nor open
// a screen.
bool MainScene::passesGate(int key) {
    OpenCheck check = checkOpen(key);
    if (!check.open) showRichTips(tipsType::Open, check.message);
    return check.open;
}

void MainScene::onPkMap() {
    if (!passesGate(openKey::PkMap)) return;
    dispatchEvent("Check_New_Tip");
    // A missing handler drops the request but the screen still opens. The shop, mail, gift,
    // lottery and seven-day buttons work the same way.
    if (PKMapDataHandler* pk = pkHandler.get()) pk->requestPKPlayerList();
    addChild(PKMapLayer::create());
}

void MainScene::onRole() {
    addChild(RoleLayer::create(), 0);
}

void MainScene::onPackage() {
    addChild(PackageEquipLayer::create(), 0);
}

void MainScene::onBattle() {
    showBattleLayer(mapLevel);
}

void MainScene::onNotOpenYet() {
    showRichTips(tipsType::System, "暂未开放");
}

void MainScene::onShop() {
    // The mall opens at once and takes the purchases left when the answer comes.
    if (ShopDataHandler* shop = shopHandler.get()) shop->requestOpenShop();
    addChild(ShopItemLayer::create());
}

void MainScene::onSkill() {
    addChild(SkillLayer::create());
}

void MainScene::onTripod() {
    addChild(MeltingLayer::create());
}

void MainScene::onArena() {
    if (!passesGate(openKey::Arena)) return;
    addChild(ArenaLayer::create().get());
}

void MainScene::onMail() {
    if (MailDataHandler* mail = mailHandler.get()) mail->requestOpenMail();
    addChild(MailLayer::create().get());
}

void MainScene::onSoul() {
    if (passesGate(openKey::SoulShop)) addChild(SoulShopLayer::create());
}

void MainScene::onGuild() {
    // The answer decides the screen: the directory or the family's own screen.
    if (!passesGate(openKey::Family)) return;
    // No screen is added here: "Have_Not_Join_Family" leads to onHaveNotJoinFamily() and
    // "Open_Family" to onOpenFamily().
    if (FamilyDataHandler* family = familyHandler.get()) family->requestOpenFamily();
}

void MainScene::onChat() {
    // createLayerMenu() has already made the chat layer, so this call shows it. The first press
    // also sends out "Get_Chat_Msg", which reaches this scene's own onChatMsg() as well.
    showChatLayer();
    if (!firstEnter) return;
    firstEnter = false;
    dispatchEvent("Get_Chat_Msg");
}

void MainScene::onSetting() {
    addChild(SettingLayer::create());
}

void MainScene::onRanking() {
    addChild(ranking::LevelRankingLayer::create().get());
}

void MainScene::onCheckIn() {
    addChild(CheckInLayer::create());
}

void MainScene::onCharge() {
    addChild(ChargeLayer::create());
}

void MainScene::onFirstCharge() {
    addChild(FirstChargeLayer::create());
}

void MainScene::onVip() {
    addChild(VipLayer::create());
}

void MainScene::onSevenDays() {
    // The screen is added before the requests, so it is in place when the answers come.
    // onLottery() keeps the same order.
    addChild(OpenActScene::create());
    if (ActivityDataHandler* activities = activityHandler.get()) {
        activities->requestStartActivityState();
        activities->requestOpenActData();
    }
}

void MainScene::onGift() {
    if (GiftDataHandler* gifts = giftHandler.get()) gifts->requestFinishAwardState();
    addChild(GiftAchieveLayer::create());
}

void MainScene::onLottery() {
    addChild(LotteryLayer::create());
    if (ActivityDataHandler* activities = activityHandler.get()) activities->requestOpenLottery();
}

void MainScene::onNewcomer() {
    auto popup = NewcomerGiftTips::create();
    popup->createLayerMenu();
    addChild(popup);
}

void MainScene::onBattleWin() {
    const GlobalData* store = GlobalData::getInstance();
    const float fontSize = goldLabel_->getFontSize();
    auto floatOn = [fontSize](engine::Node* parent, const std::string& text, engine::Vec2 at,
                              engine::Vec2 anchor) {
        auto label = engine::ui::Text::create(text, "", fontSize);
        label->setTextColor(engine::Color4B(0, 255, 0, 255));
        label->setCascadeOpacityEnabled(true);
        label->setAnchorPoint(anchor);
        label->setPosition(at);
        parent->addChild(label);
        // RemoveSelf comes last and is needed: each win adds two labels, which would otherwise
        // pile up unseen after fading.
        label->runAction(engine::Sequence::create({engine::DelayTime::create(kGainShown).get(),
                                                   engine::FadeOut::create(kGainFade).get(),
                                                   engine::RemoveSelf::create().get()})
                             .get());
    };
    char text[64];
    std::snprintf(text, sizeof text, "经验+%d", store->getBattleResultExp());
    const engine::Size bar = expProgress_->getContentSize();
    // On a bar of 200 by 20 the text is placed at (100, 24). Its anchor is the middle of its lower
    // edge, so it stands centred above the bar.
    floatOn(expProgress_, text, engine::Vec2(bar.width / 2, bar.height + 4), engine::Vec2(0.5f, 0));
    std::snprintf(text, sizeof text, "+%d", store->getBattleResultGold());
    const engine::Size gold = goldLabel_->getContentSize();
    // The anchor is the middle of the left edge, so the text grows to the right, away from the
    // gold figure.
    floatOn(goldLabel_, text, engine::Vec2(gold.width + 8, gold.height / 2), engine::Vec2(0, 0.5f));
}

void MainScene::onChatMsg() {
    chatTicker_->onChatMsg(deviceSeconds());
    chatTime = chatTicker_->chatTime();
}

void MainScene::onHaveNotJoinFamily() {
    if (FamilyDataHandler* family = familyHandler.get()) family->requestGetAllFamilyInfo();
    // A second answer (the button pressed twice before the first came) only brings the open
    // directory a fresh list: one directory is open at a time.
    if (familyListLayer) return;
    // It draws when the list arrives.
    auto directory = Family_List_AllLayer::create();
    directory->setFamilyListType(familyListType::Unjoined);
    directory->createLayerMenu();
    addChild(directory);
    familyListLayer = directory.get();
}

void MainScene::onOpenFamily() {
    // A directory that led here closes itself.
    familyListLayer.reset();
    // An open family screen is told to refresh and is not added a second time.
    if (familyMineLayer) {
        dispatchEvent("Upgrade_FamilyInfo");
        return;
    }
    auto mine = Family_Member_InfoLayer::create();
    addChild(mine);
    familyMineLayer = mine.get();
}

void MainScene::onLoginAgain() {
    addChild(AlertLayer::create(), kAlertZOrder);
    // A second push shows no second alert.
    loginAgainListener_.removeAll();
}

void MainScene::setupNewcomerGift() {
    // Has to run before the test below, because it sets giftsClaimed_. With all gifts claimed,
    // neither the listener nor the timer is made.
    readNewcomerProgress();
    if (giftsClaimed_ >= kNewcomerGiftCount) {
        newcomerButton_->setVisible(false);
        return;
    }
    giftListener_.add("get_newcomer_gift", [this] {
        showRichTips(tipsType::System, "领取成功");
        readNewcomerProgress();
    });
    // Called once by hand so that the text is right before the timer first fires.
    tickNewcomerGift();
    // A timer rather than an action, so that log-out can stop it with the other countdowns.
    giftTimer_ = repeatTracked([this](float) { tickNewcomerGift(); }, 1.f, 1.f);
}

void MainScene::readNewcomerProgress() {
    giftsClaimed_ = role_->getRoleExtendNumber("online_gift");
    // Cleared first, so that a missing tier does not leave the previous gift's end time behind.
    // Without an end time the tick leaves the text alone.
    giftEndTime_.reset();
    if (giftsClaimed_ >= kNewcomerGiftCount) return;
    // Before the first claim there may be no count yet: the next gift is then the first.
    const int next = std::max(giftsClaimed_, 0) + 1;
    auto tier = NewcomerGiftTable::tier(next);
    if (!tier) {
        engine::log("MainScene: no wait for newcomer gift %d", next);
        return;
    }
    // A stored time of 1000 and a wait of 300 give 1300. The cast makes the addition run in long
    // long, so it does not overflow an int.
    giftEndTime_ =
        static_cast<long long>(role_->getRoleExtendNumber("online_gift_time")) + tier->wait;
}

void MainScene::tickNewcomerGift() {
    if (giftsClaimed_ >= kNewcomerGiftCount) {
        stopNewcomerGift();
        return;
    }
    if (!giftEndTime_) return;
    // With the end at 1300, the clock at 1240 leaves 60 seconds to show; at 1300 the rest is 0 and
    // the text changes to claimable.
    const long long remaining = *giftEndTime_ - deviceSeconds();
    if (remaining > 0) {
        giftTime_->setString(countdownText(remaining));
    } else {
        giftTime_->setString("可领取");
    }
}

// Reached from the tick after the last claim. Nothing in this code shows the button again, so it
// stays hidden for the rest of the scene.
void MainScene::stopNewcomerGift() {
    giftListener_.removeAll();
    stopTracked(giftTimer_);
    newcomerButton_->stopAllActions();
    newcomerButton_->setVisible(false);
}

// Rounding down gives whole seconds, 100.9 becoming 100, so the time differences worked out from
// it are whole numbers too.
long long MainScene::deviceSeconds() const {
    return static_cast<long long>(std::floor(engine::Director::getInstance()->getEpochSeconds()));
}

}  // namespace mora
