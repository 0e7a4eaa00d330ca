/*
 * Builds a challenge card from a list of drops. The overload with a tag only wraps that boss's
 * challenge in a callback and passes it to the other overload, which loads the layout, connects
 * the buttons and fills the list.
 */
#include "src/game/boss/BossChallengeTips.h"

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/boss/ChallengeItemNode.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<BossChallengeTips> BossChallengeTips::create() {
    return engine::RefPtr<BossChallengeTips>(new BossChallengeTips());
}

void BossChallengeTips::createLayerMenu(int tag,
                                        const std::vector<BossDataHandler::Drop>& itemList) {
    createLayerMenu(itemList, [tag] {
        // The id is stored before the event goes out, so that a listener already finds it. Without
        // a handler the event is still raised.
        if (BossDataHandler* boss = bossHandler.get()) boss->setFightBossId(tag);
        dispatchEvent("Fight_Boss");
    });
}

void BossChallengeTips::createLayerMenu(const std::vector<BossDataHandler::Drop>& itemList,
                                        std::function<void()> challenge) {
    loadLayout(kLayout);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Chanllenge_Button", std::move(challenge))->setPressedActionEnabled(true);

    auto* list = seek<ui::ListView>("ItemListView");
    for (const auto& drop : itemList) {
        auto cell = ChallengeItemNode::create(drop.id, formatted("%d", drop.itemCount), true);
        if (!cell) continue;
        // Lets a drag that starts on a cell reach the list and scroll it.
        cell->setSwallowTouches(false);
        // The id is copied, because the tap comes long after the caller's list may be gone.
        cell->addClickEventListener([this, id = drop.id](ui::Widget*) {
            auto card = ToolsTipsLayer::create();
            addChild(card);
            card->createLayerMenu(id, true);
        });
        list->pushBackCustomItem(cell.get());
    }
}

}  // namespace mora
