/*
 * Builds an item cell in two ways around one shared shell. cell() makes the button, loads the
 * layout into it and writes both texts, then hands the node back so that each create() can put its
 * pictures on it. The tools overload reads the name and quality from the tables, while the other
 * takes ready frame names. Nothing here keeps the button, so the caller has to attach it.
 */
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

engine::RefPtr<ui::Button> ChallengeItemNode::cell(const std::string& name,
                                                   const std::string& count, engine::Node*& node) {
    auto button = ui::Button::create(SetupTools::kCellFrame, SetupTools::kCellFrame);
    button->setAnchorPoint(engine::Vec2(0, 0));
    auto loaded = ui::LayoutReader::load(kLayout);
    node = loaded.get();
    // As a child the node stays alive after loaded goes out of scope, so the pointer given back
    // through node is good only while the button lives.
    button->addChild(node);
    ui::seek<engine::Node>(node, "boss_tips_probability_1")->setVisible(false);
    ui::seek<ui::Text>(node, "Name_Label")->setString(name);
    ui::seek<ui::Text>(node, "Number_Label")->setString(count);
    return button;
}

engine::RefPtr<ui::Button> ChallengeItemNode::create(int toolsId, const std::string& count,
                                                     bool named) {
    const ToolsItem* config = GlobalData::getInstance()->getToolsItemInXml(toolsId);
    // Checked before cell(), so an unknown id costs no layout load.
    if (!config) return nullptr;
    engine::Node* node = nullptr;
    auto button = cell(named ? config->getName() : "", count, node);
    showToolsIcon(ui::seek<engine::Sprite>(node, "Item_Sprite"),
                  ui::seek<engine::Sprite>(node, "Color_Sprite"), toolsId, config->getQuality());
    return button;
}

engine::RefPtr<ui::Button> ChallengeItemNode::create(const std::string& name,
                                                     const std::string& icon,
                                                     const std::string& qualityFrame,
                                                     const std::string& count) {
    engine::Node* node = nullptr;
    auto button = cell(name, count, node);
    ui::seek<engine::Sprite>(node, "Item_Sprite")->setSpriteFrame(icon);
    ui::seek<engine::Sprite>(node, "Color_Sprite")->setSpriteFrame(qualityFrame);
    return button;
}

}  // namespace mora
