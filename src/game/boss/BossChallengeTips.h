#pragma once
// A boss's challenge card: one cell per drop that the tools table knows, in the list's order
// (icon, quality frame, name and count; a tap opens the item's card in preview), and the
// challenge button. The opener adds it to itself; the close button removes it. The card
// shows any boss's drops: the elite ladder builds it with createLayerMenu, which makes the
// challenge that of elite boss `tag`.
#include <functional>
#include <vector>

#include "src/ScreenLayer.h"
#include "src/game/boss/BossDataHandler.h"

namespace mora {

class BossChallengeTips : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/boss/BossChallengeTipsLayer";

    // An empty card, until createLayerMenu builds it.
    static engine::RefPtr<BossChallengeTips> create();

    // The challenge of elite boss tag remembers it on the boss data handler and raises
    // "Fight_Boss"; the card stays until its opener closes.
    void createLayerMenu(int tag, const std::vector<BossDataHandler::Drop>& itemList);
    // The same card with a challenge of the caller's.
    void createLayerMenu(const std::vector<BossDataHandler::Drop>& itemList,
                         std::function<void()> challenge);

protected:
    BossChallengeTips() = default;
};

}  // namespace mora
