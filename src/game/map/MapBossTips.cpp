#include "src/game/map/MapBossTips.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "native/GlobalData.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {
namespace ui = engine::ui;
}  // namespace

engine::RefPtr<MapBossTips> MapBossTips::create(std::function<void()> fn) {
    engine::RefPtr<MapBossTips> box(new MapBossTips());
    box->createLayerMenu(std::move(fn));
    return box;
}

void MapBossTips::createLayerMenu(std::function<void()> fn) {
    engine::Director* director = engine::Director::getInstance();
    auto root = ui::LayoutReader::load(kLayout, director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    addChild(root);

    tokens_ = GlobalData::getInstance()->getToolsItemCountForId(kChallengeToken);
    auto* count = ui::seek<ui::Text>(root, "challenge_num");
    count->setString(std::to_string(tokens_));
    if (tokens_ == 0) count->setTextColor(engine::Color4B(255, 0, 0, 255));

    for (const char* name : {"Back_Button", "Cancel_Button"}) {
        auto* button = ui::seek<ui::Button>(root, name);
        button->setPressedActionEnabled(true);
        button->addClickEventListener([this](ui::Widget*) { removeFromParent(); });
    }
    auto* sure = ui::seek<ui::Button>(root, "Sure_Button");
    sure->setPressedActionEnabled(true);
    sure->addClickEventListener([this, fn = std::move(fn)](ui::Widget*) {
        if (tokens_ < 1) {
            showRichTips(tipsType::System, "挑战令不足");
            return;
        }
        if (fn) fn();
    });
}

}  // namespace mora
