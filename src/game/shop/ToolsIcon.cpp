/*
 * Picks both frames by number, so id 1020 with quality 2 shows 1020.png inside 02.png; the glow
 * becomes a child of the icon.
 */
#include "src/game/shop/ToolsIcon.h"

#include "engine/render/Sprite.h"
#include "src/Formatted.h"
#include "src/game/effect/Effect.h"
#include "src/moraDefine.h"

namespace mora {

void showToolsIcon(engine::Sprite* icon, engine::Sprite* qualityFrame, int toolsId, int quality) {
    icon->setSpriteFrame(formatted("%d.png", toolsId));
    icon->setVisible(true);
    if (quality == ColorType::GOLD) itemEffect(icon);
    qualityFrame->setSpriteFrame(formatted("%02d.png", quality));
}

}  // namespace mora
