/*
 * Each label carries its own actions from birth to removal, so the layer keeps no queue or timer;
 * its child list is the set of labels on screen.
 */
#include "src/tips/LabelTipsLayer.h"

#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace mora {

LabelTipsLayer::LabelTipsLayer(Style style) : style_(style) {
    setContentSize(engine::Director::getInstance()->getWinSize());
}

void LabelTipsLayer::showLabel(const std::string& msg, std::optional<engine::Color3B> color,
                               std::optional<engine::Vec2> pos) {
    // Taken before the new label is added, so only the older ones are pushed.
    const std::vector<engine::RefPtr<engine::Node>> older = getChildren();
    for (const auto& label : older) {
        label->runAction(engine::MoveBy::create(0.2f, engine::Vec2(0, style_.pushUp)));
    }

    std::string text = msg;
    engine::ui::utf8::cutTo(text, kMaxTextBytes);
    auto label = engine::ui::Text::create(text, "", style_.fontSize);
    label->setTextColor(engine::Color4B(color.value_or(style_.defaultColor)));
    label->setScale(1.5f);
    const engine::Size area = getContentSize();
    // In an area 640 high the default start is 270, and the rise of 50 ends it at 320, the middle.
    label->setPosition(pos.value_or(engine::Vec2(area.width / 2, area.height / 2 - 50)));
    const float rise = pos ? 0.f : 50.f;
    addChild(label);
    label->runAction(
        engine::Spawn::create({engine::MoveBy::create(0.2f, engine::Vec2(0, rise)).get(),
                               engine::ScaleTo::create(0.2f, 1.0f).get()}));
    // Runs beside the spawn above, so the 2 s include the 0.2 s pop.
    label->runAction(engine::Sequence::create({engine::DelayTime::create(2.f).get(),
                                               engine::FadeOut::create(1.f).get(),
                                               engine::RemoveSelf::create().get()}));
}

}  // namespace mora
