/*
 * Builds the result panel from what the store holds when it opens: the drawn souls first, then the
 * items, all numbered by one running place that placeOf() turns into a position. The total has to
 * be known before the first cell is placed, because centring depends on it. The draw-again buttons
 * then close this panel, so the next result needs a new one.
 */
#include "src/game/soul/SoulGetLayer.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "native/store/GlobalData.h"
#include "src/AwardString.h"
#include "src/game/package/SetupTools.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {
namespace {

struct AgainButton {
    const char* name;
    int buyType;
    bool pray;
};
constexpr AgainButton kAgainButtons[] = {{"Soul_Trial_1_Button", 1, false},
                                         {"Soul_Trial_5_Button", 2, false},
                                         {"Soul_Pray_1_Button", 3, true},
                                         {"Soul_Pray_10_Button", 4, true}};
constexpr int kPrayFamily = 2;

}  // namespace

engine::RefPtr<SoulGetLayer> SoulGetLayer::create() {
    return engine::RefPtr<SoulGetLayer>(new SoulGetLayer());
}

engine::Vec2 SoulGetLayer::placeOf(int place, int n, engine::Size panel) {
    // Places count from 1. With n = 7, place 6 is row 1, column 0, and that row holds 2 cells; in
    // a panel 1000 wide it starts at (1000 - 172 - 80) / 2 = 374.
    const int row = (place - 1) / kPerRow;
    const int column = (place - 1) % kPerRow;
    // Each row is centred for the cells it holds; rows past the second go on above.
    const int inRow = std::clamp(n - row * kPerRow, 1, kPerRow);
    // Rounds up, so 7 cells make 2 rows; with no cells it still counts one.
    const int rows = std::max(1, (n + kPerRow - 1) / kPerRow);
    const float x0 = (panel.width - boxBinding * inRow - gapX * (inRow - 1)) / 2;
    const float y0 = (panel.height - boxBinding * rows - gapY * (rows - 1)) / 2;
    return {x0 + column * (boxBinding + gapX), y0 + row * (boxBinding + gapY)};
}

void SoulGetLayer::createLayerMenu(int getType) {
    loadLayout(kLayout);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    const GlobalData* store = GlobalData::getInstance();
    const std::vector<int> souls = readSoulIdList(store->getBuySoulIdStr());
    const AwardRow items = awardListRow(store->getMessage("Get_Item"));
    auto* panel = seek<engine::Node>("Item_Panel");
    const engine::Size size = panel->getContentSize();
    const int n = static_cast<int>(souls.size()) + items.counted;
    int place = 1;
    auto put = [&](engine::RefPtr<engine::Node> cell) {
        if (cell) {
            // placeOf() gives lower left corners, so the anchor has to be there too.
            cell->setAnchorPoint(engine::Vec2(0, 0));
            cell->setPosition(placeOf(place, n, size));
            panel->addChild(cell.get());
        }
        // Counts on even without a cell: a soul the store does not find leaves a gap, and the
        // later cells keep the places that n was computed for.
        ++place;
    };
    for (int serverId : souls) {
        const SoulItem* soul = store->getSoulItemForId(serverId);
        put(soul ? SetupTools::soulNode(SoulDataHandler::setSoulItem(*soul)) : nullptr);
    }
    for (const AwardEntry& entry : items.entries) put(SetupTools::cellOf(entry));

    for (const AgainButton& b : kAgainButtons) {
        // Each button gets its handler, but only one family is shown: getType 2 shows the pray
        // pair, other values the trial pair.
        onClick(b.name, [this, buyType = b.buyType] {
            if (SoulDataHandler* handler = soulHandler.get()) handler->requestBuySoul(buyType);
            close();
        })->setVisible(b.pray == (getType == kPrayFamily));
    }
}

}  // namespace mora
