/*
 * Turns one battle action into a coloured label that floats up from the fighter it landed on.
 * forAction maps the action's type, the sign of its value and its passive skill to plain data:
 * word, number, colour, place and delay. makeNode builds the nodes from that data and gives them
 * an action chain that shows, lifts and removes them; attaching the group is left to the caller.
 * makeSkillNameLabel works apart from the class and starts its drift at once, without a delay.
 */
#include "src/game/battle/FloatingNumber.h"

#include <cstdlib>

#include "engine/core/Action.h"
#include "engine/ui/Text.h"
#include "src/moraDefine.h"

namespace mora {
namespace {

constexpr float kNumberFontSize = 25;
constexpr float kSkillFontSize = 20;
constexpr engine::Color3B kYellow{255, 255, 0};
constexpr engine::Color3B kRed{255, 0, 0};
constexpr engine::Color3B kGreen{0, 255, 0};

// The distance is strict and counts both ways: for 360001 the ids 359902 to 360100 match.
bool nearSkill(int passiveSkill, int skill) {
    return std::abs(passiveSkill - skill) < 100;
}

// Widened before abs because the smallest int has no positive int counterpart: -2147483648 gives
// "2147483648".
std::string magnitude(int value) {
    return std::to_string(std::abs(static_cast<long long>(value)));
}

}  // namespace

std::optional<FloatingNumber> FloatingNumber::forAction(const BattleActionInfo& info,
                                                        bool enemyTarget) {
    const float healX = enemyTarget ? -180.f : 80.f;
    switch (info.type) {
        case ActionType::HP_CHANGE:
            // A positive value is HP lost and a negative one HP gained; zero counts as a loss and
            // shows "-0".
            if (info.value >= 0)
                return FloatingNumber{"", "-" + magnitude(info.value), kRed, engine::Vec2(-20, 0),
                                      0};
            // The three heals differ in height (40, -20 and 10), so they stay readable when they
            // show together.
            if (nearSkill(info.passiveSkill, 360001))
                return FloatingNumber{"噬血术", "+" + magnitude(info.value), kGreen,
                                      engine::Vec2(healX, 40), 0.5f};
            if (nearSkill(info.passiveSkill, 390001))
                return FloatingNumber{"缚龙血阵", "+" + magnitude(info.value), kGreen,
                                      engine::Vec2(healX, -20), 0.5f};
            return FloatingNumber{"吸血", "+" + magnitude(info.value), kGreen,
                                  engine::Vec2(healX, 10), 0.5f};
        case ActionType::DOD_OCCUR:
        case ActionType::CRIT_OCCUR:
        case ActionType::DOUBLE_HIT:
        case ActionType::STRIKE_BACK: {
            // These two wait 0.7 s, which keeps them apart from a number that shows at once in the
            // same spot.
            bool late = info.type == ActionType::DOUBLE_HIT || info.type == ActionType::STRIKE_BACK;
            return FloatingNumber{std::string(actionTypeString(info.type).value_or("")),
                                  "-" + magnitude(info.value), kRed, engine::Vec2(-20, 0),
                                  late ? 0.7f : 0.f};
        }
        // The plus sign is fixed here, whatever the sign of the value.
        case ActionType::RAIN_HP:
            return FloatingNumber{"重生", "+" + magnitude(info.value), kGreen,
                                  engine::Vec2(healX, 20), 1.2f};
        default:
            return std::nullopt;
    }
}

engine::RefPtr<engine::Node> FloatingNumber::makeNode() const {
    auto group = engine::Node::create();
    group->setName("Floating_Number");
    auto wordLabel = engine::ui::Text::create(word, "", kNumberFontSize);
    wordLabel->setName("Word_Label");
    wordLabel->setTextColor(engine::Color4B(kYellow));
    wordLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    group->addChild(wordLabel);
    auto numberLabel = engine::ui::Text::create(number, "", kNumberFontSize);
    numberLabel->setName("Number_Label");
    numberLabel->setTextColor(engine::Color4B(color));
    numberLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    // Placed from the measured width of the word, so the gap stays 10 px for a word of any length.
    numberLabel->setPosition(wordLabel->getContentSize().width + 10, 0);
    group->addChild(numberLabel);

    group->setPosition(position);
    group->setVisible(false);
    // The steps run in this order, so the group lives for its delay plus 2 s: 3.2 s for a delay of
    // 1.2.
    group->runAction(engine::Sequence::create({engine::DelayTime::create(delay).get(),
                                               engine::Show::create().get(),
                                               engine::MoveBy::create(2, engine::Vec2(0, 80)).get(),
                                               engine::RemoveSelf::create().get()}));
    return group;
}

engine::RefPtr<engine::Node> makeSkillNameLabel(const std::string& name, bool enemyTarget) {
    auto label = engine::ui::Text::create(name, "", kSkillFontSize);
    label->setName("Skill_Name_Label");
    label->setTextColor(engine::Color4B(kYellow));
    label->setPosition(enemyTarget ? -100.f : 170.f, 20);
    label->runAction(engine::Sequence::create(
        {engine::MoveBy::create(1.5f, engine::Vec2(enemyTarget ? -100.f : 100.f, 0)).get(),
         engine::RemoveSelf::create().get()}));
    return label;
}

}  // namespace mora
