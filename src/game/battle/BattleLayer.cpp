/*
 * Runs fights in a repeating cycle. A tick timer counts down, then sends one request per tick
 * until "Start_Battle" arrives; a replay timer then walks through the stored record attack by
 * attack, and its end starts the countdown again. The calls that announce a special fight only
 * leave a pending mark, which sendNextRequest turns into a request in a fixed order. Sentences go
 * from the battle handler to the log through showLines, which also passes the pending effects to
 * the fighter panels. createLayerMenu must come first, since it builds the sprites and labels the
 * timers use.
 */
#include "src/game/battle/BattleLayer.h"

#include <charconv>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/AudioHandler.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/MapName.h"
#include "src/NetSupport.h"
#include "src/game/battle/BattleHost.h"
#include "src/game/battle/BattleSettingsLayer.h"
#include "src/game/battle/BattleWordDataHandler.h"
#include "src/game/battle/QuickBattleLayer.h"
#include "src/game/boss/BossDataHandler.h"
#include "src/game/effect/Effect.h"
#include "src/game/mail/MailDataHandler.h"
#include "src/game/map/MapLayer.h"
#include "src/game/map/PKMapDataHandler.h"
#include "src/game/map/PKMapLayer.h"
#include "src/game/package/PackageEquipLayer.h"
#include "src/game/skill/SkillLayer.h"
#include "src/game/tripod/MeltingLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

constexpr const char* kAttackEffectPlist = "ui/other/attackEffect.plist";
constexpr const char* kAttackEffectImage = "ui/other/attackEffect.png";
constexpr int kPictureZ = 20;
// Quick battle and the auto-sell settings open over the pictures.
constexpr int kChildScreenZ = 30;

// The guard screen hands the HP over as text; one that is not a whole number counts as 0,
// which leaves the boss's bar empty.
int parseHp(const std::optional<std::string>& text) {
    if (!text) return 0;
    int value = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, value);
    // Both checks are needed: "500" gives 500, while "500a" stops before the end, and an empty
    // text or a number too large for an int reports an error, so all three give 0.
    return ec == std::errc() && ptr == end ? value : 0;
}

}  // namespace

engine::RefPtr<BattleLayer> BattleLayer::create() {
    return engine::RefPtr<BattleLayer>(new BattleLayer());
}

BattleLayer::BattleLayer()
    : visibleSize_(engine::Director::getInstance()->getVisibleSize()),
      visibleOrigin_(engine::Director::getInstance()->getVisibleOrigin()),
      effectPlayer_([](std::string_view name) { AudioHandler::getInstance()->playEffect(name); }) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    // The frame cache is shared and outlives the layer, so the sheet is loaded only when no
    // earlier layer has done it.
    if (!frames->isSpriteFramesWithFileLoaded(kAttackEffectPlist))
        frames->addSpriteFramesWithFile(kAttackEffectPlist, kAttackEffectImage);
    if (BattleWordDataHandler* s = sentences()) {
        s->setElementFontSize(static_cast<float>(fontSize_));
        s->setBattleTable({});
    }
}

BattleHost* BattleLayer::host() const {
    // Null while the layer has no parent or its parent is no BattleHost, so callers check before
    // they use it.
    return dynamic_cast<BattleHost*>(getParent());
}

BattleWordDataHandler* BattleLayer::sentences() const {
    return battleHandler.get();
}

void BattleLayer::createLayerMenu(int level) {
    // The layout doubles as the mark that the layer is built. A second call only changes the map,
    // so listeners and the tick timer are not set up twice.
    if (layoutRoot()) {
        setMapIndex(level);
        return;
    }
    // Set directly because the title sprite is not found yet; refreshMapTitle draws it further
    // down.
    index_ = level;
    loadLayout("ui/battle/BattleScene");

    mapTitle_ = seek<engine::Sprite>(seek<ui::Layout>("Panel_head"), "Map_Title");
    roundLabel_ = seek<ui::TextAtlas>("Round_Label");
    tipsBox_ = seek<engine::Sprite>(seek<ui::Layout>("Panel_vs_title"), "Tips_Box");
    tipsText_ = seek<ui::Text>(tipsBox_, "Desc_Label");
    panel_ = std::make_unique<FighterPanel>(seek<ui::Layout>("Panel_player_left"),
                                            seek<ui::Layout>("Panel_player_right"));
    panel_->setHitSound([this] { playHitSound(); });
    // A callback, because whether the fight is against the family boss changes with the requests
    // sent. Without a value the panel is given no maximum from here.
    panel_->setMonsterHpMaximum([this]() -> std::optional<int> {
        if (isFamilyBoss_) return familyBossHp_;
        return std::nullopt;
    });
    log_ = std::make_unique<BattleLog>(seek<ui::Layout>("Panel_message"));
    wireButtons();

    engine::Vec2 centre =
        visibleOrigin_ + engine::Vec2(visibleSize_.width, visibleSize_.height) * 0.5f;
    // Each picture starts hidden and is held by a member as well as by the node tree. The timers
    // only change its frame and visibility.
    auto picture = [&](const char* name, float above) {
        auto sprite = engine::Sprite::create();
        sprite->setName(name);
        sprite->setPosition(centre + engine::Vec2(0, above));
        sprite->setVisible(false);
        addChild(sprite.get(), kPictureZ);
        return sprite;
    };
    searchSprite_ = picture("Search_Sprite", 50);
    pictureSprite_ = picture("Result_Sprite", 105);
    reciprocalSprite_ = picture("Reciprocal_Sprite", 105);

    refreshMapTitle();
    // Registered only after the labels, pictures and log exist, because onStartBattle uses several
    // of them without a check.
    listen("OfflineData_Set", [this] { onOfflineData(); });
    listen("Start_Battle", [this] { onStartBattle(); });
    // Zero means no countdown: the first tick after opening sends a request at once.
    tickRound_ = 0;
    startTickLoop();
    if (BattleWordDataHandler* s = sentences()) {
        s->setTickMsg(0);
        showLines(Lines::Tick);
    }
}

void BattleLayer::wireButtons() {
    onClick("Back_Button", [this] {
        dispatchEvent("Check_New_Tip");
        // Only hides the layer. It stays with its parent and its timers are not stopped, so fights
        // go on in the background.
        setVisible(false);
    });
    auto* boss = onClick("Boss_Button", [] { showRichTips(tipsType::System, "暂未开放"); });
    onClick("Selectmap_Button", [this] {
        dispatchEvent("Check_New_Tip");
        openMapChoice();
    });
    auto* quick = onClick("Quick_Button", [this] {
        auto quickBattle = QuickBattleLayer::create();
        addChild(quickBattle.get(), kChildScreenZ);
        quickBattle->createLayerMenu(0, index_);
    });
    onClick("Setting_Button",
            [this] { addChild(BattleSettingsLayer::create().get(), kChildScreenZ); });
    onClick("Skill_Button", [this] { addChild(SkillLayer::create().get(), kChildScreenZ); });
    onClick("Tripod_Button", [this] { addChild(MeltingLayer::create().get(), kChildScreenZ); });
    onClick("Package_Button",
            [this] { addChild(PackageEquipLayer::create().get(), kChildScreenZ); });
    // Both buttons carry a child of the same name, so each is looked up under its own button.
    quickTips_ = seek<engine::Sprite>(quick, "Tips_Effect");
    bossTips_ = seek<engine::Sprite>(boss, "Tips_Effect");
}

void BattleLayer::openMapChoice() {
    engine::Node* parent = getParent();
    if (!parent) return;
    // The map choice follows the kind of the current map. It is added to the parent, not to this
    // layer, because it would be hidden along with the layer and because it looks for the host as
    // its own parent.
    if (mapIdKind(index_) == MapIdKind::PK) {
        if (PKMapDataHandler* pk = pkHandler.get()) pk->requestPKPlayerList();
        parent->addChild(PKMapLayer::create().get());
    } else {
        parent->addChild(MapLayer::create().get());
    }
    setVisible(false);
}

void BattleLayer::showTip(const std::string& text) {
    // Before createLayerMenu there is no box and the text is dropped. The callers set their
    // pending mark first, so the fight itself is still requested.
    if (!tipsBox_) return;
    tipsText_->setString(text);
    tipsBox_->setVisible(true);
}

void BattleLayer::setArenaBattle(int ranking, std::optional<std::string> name,
                                 std::optional<int> level) {
    // Any ranking above 0 is a pending fight; 0 withdraws it. The tip is optional and appears only
    // when both name and level are given.
    arenaRanking_ = ranking;
    if (name && level) showTip("下一场将PK玩家:" + *name + " Lv" + std::to_string(*level));
}

void BattleLayer::setRevengeFight(bool revengeFightFlag) {
    revengeFight_ = revengeFightFlag;
}

void BattleLayer::setFamilyBossBattle(int ranking, std::optional<std::string> name,
                                      std::optional<std::string> level,
                                      std::optional<std::string> hp) {
    familyBossBattle_ = ranking;
    // Replaced on every call, even without a tip, so a call that brings no HP leaves 0 rather than
    // the previous boss's value.
    familyBossHp_ = parseHp(hp);
    if (name && level) showTip("下一场将挑战BOSS:" + *name + " " + *level);
}

void BattleLayer::setPKFight(bool pkFightFlag, std::optional<std::string> name,
                             std::optional<int> level) {
    pkFightFlag_ = pkFightFlag;
    if (name && level) showTip("下一场将PK玩家:" + *name + " Lv" + std::to_string(*level));
}

void BattleLayer::setBossFight(bool bossFightFlag, int bossFightType,
                               std::optional<std::string> name, std::optional<int> level) {
    // The map of this fight is not passed here; it comes from setMapIndex with isBossFight set.
    bossFightFlag_ = bossFightFlag;
    bossFightType_ = bossFightType;
    if (name && level) showTip("下一场将挑战:" + *name + "BOSS Lv" + std::to_string(*level));
}

void BattleLayer::setBossFight(bool eliteBossFlag, const std::string& name, int level) {
    // A mark of its own, apart from the map boss: this fight is requested through the boss handler
    // and leaves bossAwaited_ alone, so winning it opens no map.
    eliteBossFlag_ = eliteBossFlag;
    showTip("下一场将挑战:" + name + "BOSS Lv" + std::to_string(level));
}

void BattleLayer::setMapIndex(int index, bool isBossFight) {
    // The boss map is kept apart from the hang-up map, so challenging a boss neither changes the
    // title nor moves where ordinary fights take place.
    if (isBossFight) {
        bossFightIndex_ = index;
    } else {
        index_ = index;
    }
    refreshMapTitle();
}

void BattleLayer::setNewTipsState(bool quickFlag, bool bossFlag) {
    // The two tip sprites are found together in wireButtons, so one check covers both.
    if (!quickTips_) return;
    quickFlag ? showNewTipsEffect(quickTips_) : hideNewTipsEffect(quickTips_);
    bossFlag ? showNewTipsEffect(bossTips_) : hideNewTipsEffect(bossTips_);
}

void BattleLayer::gameTheEnd() {
    GlobalData::getInstance()->gameTheEnd();
}

void BattleLayer::refreshMapTitle() {
    if (!mapTitle_) return;
    // The kind of id picks the family of frames: an ordinary map 5 uses "map_name_lv5.png". An id
    // of no known kind hides the title instead of leaving the old one.
    switch (mapIdKind(index_)) {
        case MapIdKind::Ordinary:
            mapTitle_->setSpriteFrame(formatted("map_name_lv%d.png", index_));
            mapTitle_->setVisible(true);
            break;
        case MapIdKind::PK:
            mapTitle_->setSpriteFrame(formatted("maptitle_%d.png", index_));
            mapTitle_->setVisible(true);
            break;
        case MapIdKind::None:
            mapTitle_->setVisible(false);
            break;
    }
}

void BattleLayer::startTickLoop() {
    // A second timer would run the countdown and the requests at double speed, so a running one is
    // kept.
    if (tickTimer_) return;
    tickTimer_ = schedule([this](float) { tick(); }, kTickInterval);
}

void BattleLayer::tick() {
    // The visibility of the search picture tells whether its animation runs. stopSearch hides it
    // at the start of a fight, so the first tick afterwards starts it again.
    if (!searchSprite_->isVisible()) startSearch();
    if (tickRound_ != 0) {
        // The first tick of the countdown shows the result of the fight just replayed; any winning
        // team other than 0 or 1 shows nothing.
        if (tickRound_ == kCountdown) {
            int winTeam = GlobalData::getInstance()->getBattleResultWinTeam();
            if (winTeam == 0) playPicture("battleWin");
            if (winTeam == 1) playPicture("battleFailed");
        } else if (tickRound_ <= 3) {
            // The last three ticks show "reciprocal_03.png", "reciprocal_02.png" and
            // "reciprocal_01.png". The count is then 0, and the tick after that sends the request.
            reciprocalSprite_->setSpriteFrame(formatted("reciprocal_%02d.png", tickRound_));
            reciprocalSprite_->setVisible(true);
        }
        --tickRound_;
        return;
    }
    tipsBox_->setVisible(false);
    // The count stays at 0, so every further tick sends again until onStartBattle stops the timer.
    sendNextRequest();
}

void BattleLayer::sendNextRequest() {
    GlobalData* store = GlobalData::getInstance();
    TranscodingSend* send = TranscodingSend::getInstance();
    // One request per call, the first pending kind winning: arena, revenge, family boss, map boss,
    // elite boss, PK, and the ordinary fight when nothing is pending. Each mark is cleared as its
    // request goes out; the others wait for a later call. With arena and PK both pending, the
    // arena goes first.
    if (arenaRanking_ > 0) {
        isFamilyBoss_ = false;
        send->setArenaBattle(arenaRanking_);
        arenaRanking_ = 0;
    } else if (revengeFight_) {
        isFamilyBoss_ = false;
        revengeFight_ = false;
        if (MailDataHandler* mail = mailHandler.get()) mail->requestRevengeFight();
    } else if (familyBossBattle_ > 0) {
        isFamilyBoss_ = true;
        send->startFamilyBoss(familyBossBattle_);
        familyBossBattle_ = 0;
    } else if (bossFightFlag_) {
        isFamilyBoss_ = false;
        RoleData* role = store->getRoleData();
        // The map index counts from 0 and map_id is one higher, so index 4 goes out as 5. Without
        // a role record the id is sent as 0.
        std::string text = NetPackage::create()
                               .add("role_id", role ? role->getRoleId() : 0)
                               .add("map_id", bossFightIndex_ + 1)
                               .add("type", bossFightType_)
                               .encode();
        send->luaSend(text, ePCFightMapBoss);
        // Sent once: a refused challenge is not asked again every second.
        bossAwaited_ = role ? role->getBossId() : 0;
        bossFightFlag_ = false;
        bossFightType_ = 0;
    } else if (eliteBossFlag_) {
        isFamilyBoss_ = false;
        eliteBossFlag_ = false;
        if (BossDataHandler* boss = bossHandler.get()) boss->requestFightBoss();
    } else if (pkFightFlag_) {
        isFamilyBoss_ = false;
        pkFightFlag_ = false;
        if (PKMapDataHandler* pk = pkHandler.get()) pk->requestFightPlayer();
    } else {
        isFamilyBoss_ = false;
        send->setBattle(0, index_);
        // The fight is requested on every call, but the stored map and the host's display are
        // touched only when the map has changed.
        if (index_ != store->getLastLoginMapId()) {
            store->setLastLoginMapId(index_);
            if (BattleHost* h = host()) h->hangsMapStatus();
        }
    }
}

void BattleLayer::onOfflineData() {
    OfflineData* data = GlobalData::getInstance()->getOfflineData();
    BattleWordDataHandler* s = sentences();
    if (data && s) s->setOfflineData(data);
}

void BattleLayer::onStartBattle() {
    GlobalData* store = GlobalData::getInstance();
    if (bossAwaited_) {
        // Only a win over the newest boss opens the next map.
        RoleData* role = store->getRoleData();
        int next = bossFightIndex_ + 1;
        // If the id was 7 when the challenge was sent, only 8 opens the next map; a lost fight or
        // a repeated boss leaves 7.
        bool opened = role && role->getBossId() == *bossAwaited_ + 1;
        // Cleared whatever the outcome, so the next ordinary fight is not taken for the answer to
        // this challenge.
        bossAwaited_.reset();
        // The index counts from 0, so after the last map next equals the map count and the
        // character stays where it is.
        if (opened && next < store->getMapCount()) {
            index_ = next;
            refreshMapTitle();
            if (BattleHost* h = host()) h->showBattleLayer(index_);
        }
    }

    stopSearch();
    reciprocalSprite_->setVisible(false);
    // Without the tick timer no request goes out during the replay. The id is set to 0 because
    // startTickLoop reads that as not running.
    if (tickTimer_) unschedule(tickTimer_);
    tickTimer_ = 0;
    tickRound_ = 0;

    setRoundShown(0);
    playPicture("battleStart");

    // Effects of the last record that never found a line of their own belong to it.
    if (BattleWordDataHandler* s = sentences()) s->resetBattleInfoList();
    resetBuffLabel();
    getRoleData();

    round_ = 0;
    attack_ = 0;
    // A new record arriving in the middle of a replay replaces the old timer, so the replay starts
    // again from the first round and never runs twice at once.
    if (replayTimer_) unschedule(replayTimer_);
    replayTimer_ = schedule([this](float) { replayTick(); }, kReplayInterval);
}

void BattleLayer::replayTick() {
    GlobalData* store = GlobalData::getInstance();
    int rounds = store->getBattleRoundNumber();
    if (round_ < rounds) {
        // Rounds count from 0 inside and from 1 on the label, which is written only when the
        // number changes.
        if (roundShown_ != round_ + 1) setRoundShown(round_ + 1);
        int attacks = store->getBattleAttackNumber(round_);
        if (attack_ < attacks) {
            if (BattleWordDataHandler* s = sentences()) {
                int actions = store->getBattleActionNumber(round_, attack_);
                // All actions of one attack are worded in the same tick and shown together, so a
                // round of three attacks takes three ticks however many actions they hold.
                for (int action = 0; action < actions; ++action)
                    s->setAttackMsg(round_, attack_, action);
            }
            showLines(Lines::Fight);
        }
        // A round without attacks still takes one tick.
        if (++attack_ >= attacks) {
            attack_ = 0;
            ++round_;
            // Called once as a round ends, not per attack, so buffs run down by rounds.
            setBuffRoundTime();
        }
    }
    // Tested after the step forward, so the fight ends in the same tick as its last attack, and a
    // record without rounds ends on the first tick.
    if (round_ >= rounds) endFight();
}

void BattleLayer::endFight() {
    GlobalData* store = GlobalData::getInstance();
    if (replayTimer_) unschedule(replayTimer_);
    replayTimer_ = 0;
    tickRound_ = kCountdown;
    startTickLoop();

    BattleWordDataHandler* s = sentences();
    if (s) s->setTickMsg(kCountdown);
    // Sent to the log before the result sentences are made, because showLines resets the handler's
    // elements each time.
    showLines(Lines::Tick);
    if (store->getBattleResultWinTeam() == 0) {
        if (s) s->setEndMsg("win");
        dispatchEvent("Battle_Win");
    } else if (s) {
        s->setEndMsg("lose");
    }
    // A level-up is announced with its own sentence and sound, and the store's gameTheEnd is not
    // called on this path.
    if (store->getBattleResultIsUpLevel() != 0) {
        if (s) s->setEndMsg("levelUp");
        if (effectPlayer_) effectPlayer_("Effect_LevelUP");
    } else {
        store->gameTheEnd();
    }
    showLines(Lines::End);

    round_ = 0;
    attack_ = 0;
    roundShown_ = 0;
    // Emptied last, once the closing sentences have been made, so no names from this fight are
    // left for the next one.
    if (BattleWordDataHandler* after = sentences()) after->setBattleTable({});
}

void BattleLayer::showLines(Lines kind) {
    BattleWordDataHandler* s = sentences();
    if (!s || !log_) return;
    std::vector<BattleSentence> lines;
    switch (kind) {
        case Lines::Fight:
            lines = s->getFightElementList();
            break;
        case Lines::End:
            lines = s->getEndElementList();
            break;
        case Lines::Enemy:
            lines = s->getEnemyElementList();
            break;
        case Lines::Tick:
            lines = s->getTickElementList();
            break;
    }
    // The lines were copied out above, so the handler can be emptied before they are shown and
    // none appears twice.
    s->resetElementList();
    // Effects travel with the lines: the pending ones are fetched and reset at the first line, so
    // later lines do not replay them. Without lines they stay in the handler until the next batch.
    for (const BattleSentence& line : lines) {
        log_->addLine(line);
        showBattleEffect();
        setBuffLabel();
    }
}

void BattleLayer::resetBuffLabel() {
    if (panel_) panel_->resetBuffLabel();
}

void BattleLayer::getRoleData() {
    if (!panel_) return;
    // The panels are filled first, and the enemy sentences made along the way are shown
    // afterwards.
    panel_->getRoleData(*GlobalData::getInstance(), sentences());
    showLines(Lines::Enemy);
}

void BattleLayer::showBattleEffect() {
    BattleWordDataHandler* s = sentences();
    if (!s || !panel_) return;
    std::vector<BattleActionInfo> infos = s->getBattleInfoList();
    // Reset right after the copy is taken and before the panel plays it, so the same hit is not
    // shown for the next line.
    s->resetBattleInfoList();
    panel_->showBattleEffect(infos);
}

void BattleLayer::setBuffLabel() {
    if (panel_) panel_->setBuffLabel();
}

void BattleLayer::setBuffRoundTime() {
    if (panel_) panel_->setBuffRoundTime();
}

void BattleLayer::showChange(const BattleFighter& fighter) {
    if (panel_) panel_->showChange(fighter);
}

void BattleLayer::setRoundShown(int round) {
    roundShown_ = round;
    roundLabel_->setString(std::to_string(round));
}

void BattleLayer::playPicture(const std::string& name) {
    engine::Sprite* sprite = pictureSprite_.get();
    // A picture still playing is cut off, which can leave the sprite half faded and enlarged;
    // scale and opacity are therefore set back before the new one starts.
    sprite->stopAllActions();
    sprite->setSpriteFrame(name + "_01.png");
    sprite->setScale(1);
    sprite->setOpacity(0);
    sprite->setVisible(true);
    // Two seconds in all: 0.5 of waiting, 1 to fade in while growing to 1.2, 0.5 to shrink back to
    // 1, then hidden.
    sprite->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f).get(),
         engine::Spawn::create(
             {engine::ScaleBy::create(1, 1.2f).get(), engine::FadeIn::create(1).get()})
             .get(),
         engine::ScaleTo::create(0.5f, 1).get(), engine::Hide::create().get()}));
}

void BattleLayer::startSearch() {
    searchSprite_->setSpriteFrame("search_01.png");
    searchSprite_->setVisible(true);
    searchSprite_->runAction(engine::RepeatForever::create(
        engine::Animate::create(frameNames("search", 17), 0.1f).get()));
}

void BattleLayer::stopSearch() {
    // The search animation repeats forever, so hiding the sprite alone would leave it running and
    // the next startSearch would add a second one.
    searchSprite_->stopAllActions();
    searchSprite_->setVisible(false);
}

// Called by the fighter panels through the callback set in createLayerMenu.
void BattleLayer::playHitSound() {
    // Hits are silent while the layer plays hidden behind another screen.
    if (isVisibleInTree() && effectPlayer_) effectPlayer_("Effect_Hit");
}

}  // namespace mora
