/*
 * Shows up to three texts side by side: a name, a value and an extra part. The constructor makes
 * the texts once and adds them as children. Both setters go through fill, which overwrites all
 * three strings and lays them out anew, so nothing of an earlier call stays behind.
 */
#include "native/moraui/BattleLabel.h"

namespace moraui {
namespace {

constexpr float kFontSize = 20;
const engine::Color4B kBaseName(245, 230, 196, 255);
const engine::Color4B kBaseValue(255, 255, 255, 255);
const engine::Color4B kBestName(1, 192, 255, 255);
const engine::Color4B kBestValue(1, 192, 255, 255);
const engine::Color4B kExtra(0, 255, 0, 255);

}  // namespace

engine::RefPtr<BattleLabel> BattleLabel::create() {
    return engine::RefPtr<BattleLabel>(new BattleLabel());
}

BattleLabel::BattleLabel()
    : name_(engine::ui::Text::create("", "", kFontSize)),
      value_(engine::ui::Text::create("", "", kFontSize)),
      extra_(engine::ui::Text::create("", "", kFontSize)) {
    for (auto* part : {name_.get(), value_.get(), extra_.get()}) {
        // Anchored at the left edge and half height, so a part's x is where its text begins and
        // the parts share one centre line.
        part->setAnchorPoint(engine::Vec2(0, 0.5f));
        addChild(part);
    }
    // Set once here, because fill changes only the colours of the name and the value.
    extra_->setTextColor(kExtra);
}

void BattleLabel::setBaseAttrString(const std::string& name, const std::string& value) {
    // The empty extra wipes a bonus left by an earlier setBestAttrString.
    fill(name, value, "", kBaseName, kBaseValue);
}

void BattleLabel::setBestAttrString(const std::string& name, const std::string& value,
                                    const std::string& extra) {
    fill(name, value, extra, kBestName, kBestValue);
}

void BattleLabel::fill(const std::string& name, const std::string& value, const std::string& extra,
                       engine::Color4B nameColor, engine::Color4B valueColor) {
    name_->setString(name);
    name_->setTextColor(nameColor);
    value_->setString(value);
    value_->setTextColor(valueColor);
    extra_->setString(extra);
    float x = 0;
    // Each part starts where the one before it ends: widths of 40 and 25 put the parts at 0, 40
    // and 65. The strings have to be set before this, as the widths depend on them.
    for (auto* part : {name_.get(), value_.get(), extra_.get()}) {
        part->setPosition(x, 0);
        x += part->getContentSize().width;
    }
}

}  // namespace moraui
