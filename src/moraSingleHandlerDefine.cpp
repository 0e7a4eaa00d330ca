#include "src/moraSingleHandlerDefine.h"

#include "src/game/activity/ActivityDataHandler.h"
#include "src/game/boss/BossDataHandler.h"
#include "src/game/chat/ChatDataHandler.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/gift/GiftDataHandler.h"
#include "src/game/mail/MailDataHandler.h"
#include "src/game/map/PKMapDataHandler.h"
#include "src/game/shop/ShopDataHandler.h"
#include "src/game/soul/SoulDataHandler.h"

namespace mora {

void moraSingleHandlerDefine() {
    // Only a handler that a slot holds is destroyed (the first entry of a run only creates).
    if (battleHandler) BattleWordDataHandler::destroyInstance();
    if (mailHandler) MailDataHandler::destroyInstance();
    if (chatHandler) ChatDataHandler::destroyInstance();
    if (giftHandler) GiftDataHandler::destroyInstance();
    if (familyHandler) FamilyDataHandler::destroyInstance();
    if (bossHandler) BossDataHandler::destroyInstance();
    if (skillHandler) SkillDataHandler::destroyInstance();
    if (shopHandler) ShopDataHandler::destroyInstance();
    if (pkHandler) PKMapDataHandler::destroyInstance();
    if (activityHandler) ActivityDataHandler::destroyInstance();
    if (soulHandler) SoulDataHandler::destroyInstance();

    // A slot holds its handler weakly, so a filled slot and a cached instance go together;
    // these make sure nothing cached survives even if a slot was emptied by hand.
    BattleWordDataHandler::destroyInstance();
    MailDataHandler::destroyInstance();
    ChatDataHandler::destroyInstance();
    GiftDataHandler::destroyInstance();
    FamilyDataHandler::destroyInstance();
    BossDataHandler::destroyInstance();
    SkillDataHandler::destroyInstance();
    ShopDataHandler::destroyInstance();
    PKMapDataHandler::destroyInstance();
    ActivityDataHandler::destroyInstance();
    SoulDataHandler::destroyInstance();

    skillHandler.reset();
    battleHandler.reset();
    mailHandler.reset();
    chatHandler.reset();
    giftHandler.reset();
    familyHandler.reset();
    bossHandler.reset();
    shopHandler.reset();
    pkHandler.reset();
    activityHandler.reset();
    soulHandler.reset();

    // Each goes into its slot before the next is built: the battle-sentence handler keeps
    // the skill handler it finds there.
    skillHandler = SkillDataHandler::getInstance();
    battleHandler = BattleWordDataHandler::getInstance();
    mailHandler = MailDataHandler::getInstance();
    chatHandler = ChatDataHandler::getInstance();
    giftHandler = GiftDataHandler::getInstance();
    familyHandler = FamilyDataHandler::getInstance();
    bossHandler = BossDataHandler::getInstance();
    shopHandler = ShopDataHandler::getInstance();
    pkHandler = PKMapDataHandler::getInstance();
    activityHandler = ActivityDataHandler::getInstance();
    soulHandler = SoulDataHandler::getInstance();
}

}  // namespace mora
