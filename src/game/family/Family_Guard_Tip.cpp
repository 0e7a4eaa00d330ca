#include "src/game/family/Family_Guard_Tip.h"

#include "engine/ui/Text.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/game/MainScene.h"
#include "src/game/family/Family_Member_TempleLayer.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<Family_Guard_Tip> Family_Guard_Tip::create() {
    return engine::RefPtr<Family_Guard_Tip>(new Family_Guard_Tip());
}

void Family_Guard_Tip::createLayerMenu(int position, int contribution, const std::string& name,
                                       const std::string& level, int hp) {
    position_ = position;
    name_ = name;
    level_ = level;
    hp_ = hp;
    BossChallengeTips::createLayerMenu({}, [this] { challenge(); });

    auto* panel = seek<engine::Node>("Panel_Main");
    auto* title = seek<engine::Node>("tools_get_title_3");
    auto text = ui::Text::create(
        formatted("挑战它每次可得%d贡献值，击杀者可获得贡献值翻倍。", contribution), kFont,
        kFontSize);
    text->setName("Reward_Text");
    text->setScale(kTextScale);
    // At its size the line is wider than the card; it wraps, centred, inside the panel.
    text->setTextAreaSize(
        engine::Size((panel->getContentSize().width - 2 * kTextMargin) / kTextScale, 0));
    text->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    text->setAnchorPoint(engine::Vec2(0.5f, 1));
    text->setPosition(title->getPositionX(),
                      title->getPositionY() - title->getContentSize().height / 2 - kGapBelowTitle);
    panel->addChild(text.get());
    // Nothing drops here, so the drops' heading would stand over the reward line alone.
    seek<engine::Node>(panel, "Drop_Title")->setVisible(false);
}

void Family_Guard_Tip::challenge() {
    engine::RefPtr<engine::Node> keep(this);
    auto* temple = dynamic_cast<Family_Member_TempleLayer*>(getParent());
    if (auto* hub = temple ? dynamic_cast<MainScene*>(temple->getParent()) : nullptr)
        hub->setFamilyBossBattle(position_, name_, level_, formatted("%d", hp_));
    dispatchEvent("RemoveFamilyMineLayer");
    // The temple takes this card with it.
    if (temple)
        temple->clear();
    else
        close();
}

}  // namespace mora
