/*
 * Shows the challenge tokens held, in red when there are none, and asks for confirmation: back and
 * cancel close the box, while confirming runs the opener's callback or, without a token, only
 * shows a tip.
 */
#include "src/game/map/MapBossTips.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

engine::RefPtr<MapBossTips> MapBossTips::create(std::function<void()> fn) {
    engine::RefPtr<MapBossTips> box(new MapBossTips());
    box->createLayerMenu(std::move(fn));
    return box;
}

void MapBossTips::createLayerMenu(std::function<void()> fn) {
    loadLayout(kLayout);

    tokens_ = GlobalData::getInstance()->getToolsItemCountForId(kChallengeToken);
    auto* count = seek<engine::ui::Text>("challenge_num");
    count->setString(std::to_string(tokens_));
    if (tokens_ == 0) count->setTextColor(engine::Color4B(255, 0, 0, 255));

    for (const char* name : {"Back_Button", "Cancel_Button"})
        onClick(name, [this] { close(); })->setPressedActionEnabled(true);
    // Neither closes the box nor lowers tokens_. The callback MapLayer passes closes that layer,
    // which is the box's parent.
    onClick("Sure_Button", [this, fn = std::move(fn)] {
        if (tokens_ < 1) {
            showRichTips(tipsType::System, "挑战令不足");
            return;
        }
        if (fn) fn();
    })->setPressedActionEnabled(true);
}

}  // namespace mora
