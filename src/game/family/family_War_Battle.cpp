/*
 * Replays a recorded match as a chain of timed duels. build() copies the match out of the store,
 * fills the two columns and starts a repeating timer. Each tick plays the duel at cursor_, and the
 * cursor moves on only when that duel's last animation ends or the duel is skipped. No fight is
 * calculated here: the winners' HP and MP come from the record, and the bars merely show them.
 * When the duels run out, the timer stops and the end is announced.
 */
#include "src/game/family/family_War_Battle.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/effect/Effect.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

namespace ui = engine::ui;

namespace {

constexpr engine::Color4B kWinnerColour(255, 0, 0, 255);
constexpr engine::Color4B kLoserColour(40, 40, 40, 255);
constexpr engine::Color4B kRegainColour(0, 255, 0, 255);

// Each city has its own list in the store. A city outside 1 to 3 gives null, which build() treats
// like a missing match.
const FamilyBattleMatch* matchAt(int tag, int city) {
    const GlobalData* store = GlobalData::getInstance();
    return city == 1   ? store->getFamilyBattleOne(tag)
           : city == 2 ? store->getFamilyBattleTwo(tag)
           : city == 3 ? store->getFamilyBattleThree(tag)
                       : nullptr;
}

}  // namespace

engine::RefPtr<family_War_Battle> family_War_Battle::create(int tag, int city) {
    engine::RefPtr<family_War_Battle> layer(new family_War_Battle());
    layer->build(tag, city);
    return layer;
}

void family_War_Battle::build(int tag, int city) {
    if (const FamilyBattleMatch* m = matchAt(tag, city)) {
        teamAId_ = m->getTeamAFamilyId();
        teamBId_ = m->getTeamBFamilyId();
        teamAName_ = m->getTeamAFamilyName();
        teamBName_ = m->getTeamBFamilyName();
        winId_ = m->getWinTeamId();
        // The values are given by position, so their order must stay that of Fighter's fields; the
        // same holds for Duel below. Most are ints, and a swap would compile unnoticed.
        auto copy = [](const FamilyBattleFighter* f) {
            return Fighter{f->getId(),  f->getHp(),         f->getMp(),      f->getLevel(),
                           f->getSex(), f->getOccupation(), f->getNichname()};
        };
        for (int i = 0; i < m->getTeamACount(); ++i)
            if (const auto* f = m->getTeamA(i)) teamA_.push_back(copy(f));
        for (int i = 0; i < m->getTeamBCount(); ++i)
            if (const auto* f = m->getTeamB(i)) teamB_.push_back(copy(f));
        for (int i = 0; i < m->getTeamCCount(); ++i)
            if (const auto* d = m->getTeamC(i))
                duels_.push_back({d->getRoleA(), d->getRoleB(), d->getRoleAHp(), d->getRoleAMp(),
                                  d->getAddHp(), d->getAddMp()});
    } else {
        // The screen still opens, with empty columns. With no duels to play, the first tick ends
        // the replay.
        engine::log("city war: no match %d of city %d to replay", tag, city);
    }

    loadLayout(kLayout);
    onClick("Close_Button", [this] { clear(); });
    auto* nameA = seek<ui::Text>("Text_Name1");
    auto* nameB = seek<ui::Text>("Text_Name2");
    nameA->setString(teamAName_);
    nameB->setString(teamBName_);
    // If the winner is neither team, both names keep the layout's colours.
    if (winId_ == teamAId_ || winId_ == teamBId_) {
        const bool aWon = winId_ == teamAId_;
        nameA->setTextColor(aWon ? kWinnerColour : kLoserColour);
        nameB->setTextColor(aWon ? kLoserColour : kWinnerColour);
    }
    // The left side must be added first: entryOf() relies on entries_ holding all of teamA_, then
    // all of teamB_.
    addEntries(teamA_, false);
    addEntries(teamB_, true);
    battleSchedule_ = repeatTracked([this](float) { onTick(); }, kTick);
}

void family_War_Battle::addEntries(const std::vector<Fighter>& side, bool right) {
    auto* list = seek<ui::ListView>(right ? "ListView_family2" : "ListView_family1");
    for (const Fighter& f : side) {
        auto root = ui::LayoutReader::load(right ? kRightNode : kLeftNode);
        root->setName("War_Fighter_" + std::to_string(f.id));
        auto* main = seek<engine::Node>(root.get(), "Panel_Main");
        // Without a head image for this occupation and sex, the layout's own picture stays.
        if (auto head = getHeadImageName(f.occupation, f.sex))
            seek<engine::Sprite>(main, "Player_Head")->setSpriteFrame(*head);
        seek<ui::Text>(main, "Name_Label")->setString(f.name);
        seek<ui::Text>(main, "Level_Label")->setString(formatted("%d", f.level));
        // The starting HP and MP are kept as the full marks against which the bars are drawn
        // during the replay.
        Entry entry{main, right, f.hp, f.mp};
        showBar(entry, "Hp_Label", "Hp_Progress", f.hp, f.hp);
        showBar(entry, "Mp_Label", "Mp_Progress", f.mp, f.mp);
        list->pushBackCustomItem(root.get());
        entries_.push_back(entry);
    }
}

// Writes value and start as they are but limits the bar to 0 to 100 percent: 150 of 200 fills 75,
// while 250 of 200 reads "250/200" and fills 100.
void family_War_Battle::showBar(const Entry& e, const char* label, const char* bar, long long value,
                                int start) {
    seek<ui::Text>(e.node, label)->setString(formatted("%lld/%d", value, start));
    // A start of 0 or less has nothing to fill.
    const double percent = start > 0 ? std::clamp(value * 100.0 / start, 0.0, 100.0) : 0.0;
    seek<ui::LoadingBar>(e.node, bar)->setPercent(static_cast<float>(percent));
}

// Finds a fighter's row by position, since entries_ runs parallel to the two teams. With 3
// fighters on the left, entry 4 belongs to teamB_[1]. Returns null for an unknown id; if an id
// occurs twice, the first row wins.
family_War_Battle::Entry* family_War_Battle::entryOf(int fighterId) {
    const size_t left = teamA_.size();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Fighter& f = i < left ? teamA_[i] : teamB_[i - left];
        if (f.id == fighterId) return &entries_[i];
    }
    return nullptr;
}

void family_War_Battle::onTick() {
    // Also true at the first tick when there are no duels. Stopping the timer keeps the message
    // from coming again every 3 s.
    if (cursor_ >= duels_.size()) {
        stopTracked(battleSchedule_);
        showRichTips(tipsType::System, "战斗结束");
        return;
    }
    play(duels_[cursor_]);
}

// Runs in three stages: the nudge and the hit start together, afterHit shows the blow's result,
// and afterFade shows the regained points and advances the cursor. The hit takes 6 x 0.083 = 0.5 s
// and the label 1 + 0.1 + 1 = 2.1 s, about 2.6 s in all. That must stay below kTick, or the next
// tick would play the same duel again.
void family_War_Battle::play(const Duel& duel) {
    Entry* winner = entryOf(duel.winner);
    Entry* loser = entryOf(duel.loser);
    if (!winner || !loser) {
        engine::log("city war: duel %zu names a fighter the match lacks; skipped", cursor_);
        // No animation will advance the cursor for this duel, so it is done here; otherwise the
        // replay would stay on it for good. The next duel waits for the next tick.
        ++cursor_;
        return;
    }
    // The callbacks run after this method has returned, so they get copies of both rows' data
    // instead of pointers into entries_.
    const Entry w = *winner, l = *loser;
    w.node->stopAllActions();
    // Each side moves towards the middle: a winner on the right goes 20 to the left and back, one
    // on the left the other way.
    const float toward = w.right ? -kNudge : kNudge;
    w.node->runAction(engine::Sequence::create(
        {engine::MoveBy::create(kNudgeTime, engine::Vec2(toward, 0)).get(),
         engine::MoveBy::create(kNudgeTime, engine::Vec2(-toward, 0)).get()}));
    auto regain = ui::Text::create("", "Helvetica", kRegainFontSize);
    regain->setName("Regain_Label");
    regain->setTextColor(kRegainColour);
    regain->setPosition(w.node->getContentSize().width / 2, w.node->getContentSize().height / 2);
    w.node->addChild(regain);
    engine::Node* text = regain.get();

    auto hit = engine::Sprite::createWithSpriteFrameName("attack_01.png");
    hit->setName("Hit_Effect");
    hit->setRotation(l.right ? 90.f : 180.f);
    hit->setPosition(l.node->getContentSize().width / 2, l.node->getContentSize().height / 2);
    const Duel d = duel;
    auto afterFade = [this, w, d, text] {
        // Adding as long long avoids an int overflow, and the cap is the starting value: 950 + 100
        // of 1000 shows 1000.
        showBar(w, "Hp_Label", "Hp_Progress",
                std::min<long long>(static_cast<long long>(d.winnerHp) + d.addHp, w.startHp),
                w.startHp);
        showBar(w, "Mp_Label", "Mp_Progress",
                std::min<long long>(static_cast<long long>(d.winnerMp) + d.addMp, w.startMp),
                w.startMp);
        text->removeFromParent();
        // Frees the next tick to play the following duel, so it belongs at the very end of the
        // chain.
        ++cursor_;
    };
    auto afterHit = [w, l, d, text, afterFade] {
        // First the winner's points as recorded for this duel, without the regained part, which
        // afterFade adds once the label has faded.
        showBar(w, "Hp_Label", "Hp_Progress", d.winnerHp, w.startHp);
        showBar(w, "Mp_Label", "Mp_Progress", d.winnerMp, w.startMp);
        showBar(l, "Hp_Label", "Hp_Progress", 0, l.startHp);
        seek<engine::Node>(l.node, "Dead_Title")->setVisible(true);
        auto* label = static_cast<ui::Text*>(text);
        label->setString("增加10%血量蓝量");
        // The label starts out invisible and waits 1 s before it fades in, so the blow's result is
        // seen first.
        label->setOpacity(0);
        label->runAction(engine::Sequence::create(
            {engine::DelayTime::create(1.f).get(), engine::FadeIn::create(0.1f).get(),
             engine::FadeOut::create(1.f).get(), engine::CallFunc::create(afterFade).get()}));
    };
    // RemoveSelf comes last, so the hit picture is taken off the loser's row once afterHit has
    // run.
    hit->runAction(engine::Sequence::create(
        {engine::Animate::create(frameNames("attack", kHitFrames), kHitFrameTime).get(),
         engine::CallFunc::create(afterHit).get(), engine::RemoveSelf::create().get()}));
    l.node->addChild(hit);
}

void family_War_Battle::clear() {
    close();
}

void family_War_Battle::close() {
    // Closing may release the last reference to this screen; this one holds it until the method
    // returns. The timer is stopped first, so no tick reaches a closed screen.
    engine::RefPtr<engine::Node> keep(this);
    stopTracked(battleSchedule_);
    ScreenLayer<>::close();
}

}  // namespace mora
