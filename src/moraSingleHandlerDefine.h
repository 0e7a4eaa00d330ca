#pragma once
// The eleven data handlers and their slots. Each handler class is an engine::Ref kept
// alive by its own getInstance/destroyInstance pair; a slot is a weak reference to it, so
// a slot whose handler has gone reads null and a call through it does nothing.
//
// moraSingleHandlerDefine() runs whenever a loading scene is made: it destroys every
// handler a slot holds, empties the slots and builds all eleven again, the skill handler
// first (the battle-sentence handler keeps the skill handler of that moment).
#include "engine/core/Ref.h"
#include "src/game/battle/BattleWordDataHandler.h"
#include "src/game/skill/SkillDataHandler.h"

namespace mora {

class MailDataHandler;
class ChatDataHandler;
class GiftDataHandler;
class FamilyDataHandler;
class BossDataHandler;
class ShopDataHandler;
class PKMapDataHandler;
class ActivityDataHandler;
class SoulDataHandler;

// mora::skillHandler and mora::battleHandler are declared with their classes.
inline engine::WeakPtr<MailDataHandler> mailHandler;
inline engine::WeakPtr<ChatDataHandler> chatHandler;
inline engine::WeakPtr<GiftDataHandler> giftHandler;
inline engine::WeakPtr<FamilyDataHandler> familyHandler;
inline engine::WeakPtr<BossDataHandler> bossHandler;
inline engine::WeakPtr<ShopDataHandler> shopHandler;
inline engine::WeakPtr<PKMapDataHandler> pkHandler;
inline engine::WeakPtr<ActivityDataHandler> activityHandler;
inline engine::WeakPtr<SoulDataHandler> soulHandler;

void moraSingleHandlerDefine();

}  // namespace mora
