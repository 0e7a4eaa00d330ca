#include "src/game/boss/ChallengeItemNode.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "native/store/GlobalData.h"
#include "src/game/package/SetupTools.h"
#include "src/game/shop/ToolsIcon.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<ui::Button> ChallengeItemNode::create(int toolsId, const std::string& count,
                                                     bool named) {
    const ToolsItem* config = GlobalData::getInstance()->getToolsItemInXml(toolsId);
    if (!config) return nullptr;
    auto cell = ui::Button::create(SetupTools::kCellFrame, SetupTools::kCellFrame);
    cell->setAnchorPoint(engine::Vec2(0, 0));
    auto node = ui::LayoutReader::load(kLayout);
    cell->addChild(node.get());
    ui::seek<engine::Node>(node.get(), "boss_tips_probability_1")->setVisible(false);
    showToolsIcon(ui::seek<engine::Sprite>(node.get(), "Item_Sprite"),
                  ui::seek<engine::Sprite>(node.get(), "Color_Sprite"), toolsId,
                  config->getQuality());
    ui::seek<ui::Text>(node.get(), "Name_Label")->setString(named ? config->getName() : "");
    ui::seek<ui::Text>(node.get(), "Number_Label")->setString(count);
    return cell;
}

}  // namespace mora
