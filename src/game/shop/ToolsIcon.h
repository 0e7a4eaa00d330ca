#pragma once
// A tools item's picture as the mall's screens draw it: the icon "%d.png" of its id, with
// the glow of a gold item (quality 5), and the quality frame "%02d.png".
namespace engine {
class Sprite;
}

namespace mora {

void showToolsIcon(engine::Sprite* icon, engine::Sprite* qualityFrame, int toolsId, int quality);

}  // namespace mora
