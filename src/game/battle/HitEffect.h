#pragma once
// The moves and pictures of a hit: the actor's lunge, the target's shake and the hit
// animation laid over the target.
#include "engine/core/Action.h"
#include "engine/render/Sprite.h"
#include "src/game/battle/BattleActionInfo.h"

namespace mora {

// Every move of a fighter widget carries this tag, so a new move can stop the running ones.
inline constexpr int kFighterMoveTag = 8801;

// A hit between the sides (or a dodge or a critical hit) that took HP, not a heal.
bool isHitAction(const BattleActionInfo& info);

// 15 px towards the other side and back, one second in all.
engine::RefPtr<engine::Action> makeLunge(bool ownSide);
// 5 px left and right around the home position, twice.
engine::RefPtr<engine::Action> makeShake();
// The hit animation on a target: the skill burst or the blow of a normal attack, turned to
// face the target's side; it plays once and removes itself.
engine::RefPtr<engine::Sprite> makeHitSprite(bool withSkill, bool enemyTarget);

}  // namespace mora
