/*
 * Decides whether an action counts as a blow and builds the moves and the sprite that show it. The
 * lunge and the shake both pass through tagged and end where they began, while the hit sprite runs
 * a chain of its own without the tag. Nothing is kept between calls: each builder returns a new
 * object for the caller to run or attach.
 */
#include "src/game/battle/HitEffect.h"

#include <string>
#include <vector>

#include "src/game/effect/Effect.h"
#include "src/moraDefine.h"

namespace mora {
namespace {

engine::RefPtr<engine::Action> tagged(engine::RefPtr<engine::Action> action) {
    action->setTag(kFighterMoveTag);
    return action;
}

}  // namespace

bool isHitAction(const BattleActionInfo& info) {
    // The team test keeps out HP changes within one side. The special kinds skip it, and a value
    // of zero still counts as a hit.
    bool hpBlow = info.type == ActionType::HP_CHANGE && info.atker_Team != info.target_Team;
    bool special = info.type == ActionType::DOD_OCCUR || info.type == ActionType::CRIT_OCCUR;
    return (hpBlow || special) && info.value >= 0;
}

engine::RefPtr<engine::Action> makeLunge(bool ownSide) {
    engine::Vec2 step(ownSide ? 15.f : -15.f, 0);
    return tagged(engine::Sequence::create({engine::MoveBy::create(0.5f, step).get(),
                                            engine::MoveBy::create(0.5f, step * -1.f).get()}));
}

engine::RefPtr<engine::Action> makeShake() {
    // The offsets run -5, 0, 5, 0, so each pass ends at home after 0.2 s and repeating it adds no
    // drift.
    auto once =
        engine::Sequence::create({engine::MoveBy::create(0.05f, engine::Vec2(-5, 0)).get(),
                                  engine::MoveBy::create(0.05f, engine::Vec2(5, 0)).get(),
                                  engine::MoveBy::create(0.05f, engine::Vec2(5, 0)).get(),
                                  engine::MoveBy::create(0.05f, engine::Vec2(-5, 0)).get()});
    return tagged(engine::Repeat::create(once.get(), 2));
}

engine::RefPtr<engine::Sprite> makeHitSprite(bool withSkill, bool enemyTarget) {
    std::vector<std::string> names = withSkill ? frameNames("skill", 8) : frameNames("attack", 6);
    // Both animations last about half a second: 8 x 0.0625 = 0.5 and 6 x 0.083 = 0.498.
    float delay = withSkill ? 0.0625f : 0.083f;
    auto sprite = engine::Sprite::createWithSpriteFrameName(names.front());
    sprite->setName("Hit_Sprite");
    if (enemyTarget) {
        sprite->setRotation(-90);
        sprite->setFlippedX(true);
    } else {
        sprite->setRotation(90);
    }
    float x = withSkill ? 100.f : -20.f;
    sprite->setPosition(enemyTarget ? x : -x, 0);
    sprite->runAction(
        engine::Sequence::create({engine::Animate::create(std::move(names), delay).get(),
                                  engine::RemoveSelf::create().get()}));
    return sprite;
}

}  // namespace mora
