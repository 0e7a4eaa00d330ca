#pragma once
// The VIP header that the recharge and VIP screens share: the role's VIP level, its gems,
// the points still needed for the next level and the bar of its points against the level's
// maximum. Bound once below a screen's layout, drawn from the store on each call.
namespace engine {
class Node;
namespace ui {
class LoadingBar;
class Text;
class TextAtlas;
}  // namespace ui
}  // namespace engine

namespace mora {

class VipHeader {
public:
    // The maximum of a level without a row.
    static constexpr int kNoRowMax = 999999;

    // The header's widgets below root: VipLevel_Label, and in Panel_Exp the gems, the two
    // texts of the points needed, the points and the bar.
    void bind(engine::Node* root);
    void draw() const;

private:
    engine::ui::TextAtlas* level_ = nullptr;
    engine::ui::Text* gems_ = nullptr;
    engine::ui::Text* needTitle_ = nullptr;
    engine::ui::Text* need_ = nullptr;
    engine::ui::Text* points_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
};

}  // namespace mora
