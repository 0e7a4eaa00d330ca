/*
 * Copies the role's VIP state from the store into widgets that bind() has looked up. bind() must
 * come before draw(), which uses the kept pointers without a check. They own nothing, so the
 * layout has to outlive the last draw().
 */
#include "src/game/charge/VipHeader.h"

#include <algorithm>

#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/WidgetLookup.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"

namespace mora {

namespace ui = engine::ui;

void VipHeader::bind(engine::Node* root) {
    level_ = ui::seek<ui::TextAtlas>(root, "VipLevel_Label");
    auto* panel = ui::seek<engine::Node>(root, "Panel_Exp");
    gems_ = ui::seek<ui::Text>(panel, "Gem_Label");
    needTitle_ = ui::seek<ui::Text>(panel, "NeedExp_Title");
    need_ = ui::seek<ui::Text>(panel, "NeedExp_Label");
    points_ = ui::seek<ui::Text>(panel, "Exp_Label");
    bar_ = ui::seek<ui::LoadingBar>(panel, "Exp_Progress");
}

void VipHeader::draw() const {
    const GlobalData* store = GlobalData::getInstance();
    const int level = store->getRoleVip();
    level_->setString(formatted("%d", level));
    gems_->setString(formatted("%d", store->getRoleGem()));
    const int points = store->getRoleVipExp();
    const VipXmlData* row = store->getVipXmlData(level);
    const int max = row ? row->getMaxExp() : kNoRowMax;
    // Levels count from 0, so with 10 rows level 9 is the highest and gets the closing text with
    // no number.
    if (level >= store->getVipXmlCount() - 1) {
        needTitle_->setString("VIP已达最高等级");
        need_->setString("");
    } else {
        // The number stands in its own label over the blanks of the title.
        needTitle_->setString(formatted("升级到VIP%d还需要            积分", level + 1));
        need_->setString(formatted("%d", max - points));
    }
    // The text keeps the raw points while the bar below clamps them: 1200 points of 1000 read
    // 1200/1000 over a bar at 100 percent.
    points_->setString(formatted("%d/%d", points, max));
    // A level without a maximum counts as full.
    const float percent =
        max > 0 ? 100.f * static_cast<float>(std::clamp(points, 0, max)) / static_cast<float>(max)
                : 100.f;
    bar_->setPercent(percent);
}

}  // namespace mora
