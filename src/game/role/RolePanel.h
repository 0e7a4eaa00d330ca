#pragma once
// The header and the attribute pane that the character screen and the player views share in
// the layouts ui/role/RoleScene and ui/role/SoulScene: class title, figure, name, power,
// level and the attribute labels, written from one role record.
#include <map>
#include <string>

namespace engine {
class Node;
class Sprite;
namespace ui {
class Text;
class TextAtlas;
}  // namespace ui
}  // namespace engine

namespace mora {

class RoleData;

class RolePanel {
public:
    // Binds the widgets below the layout's root.
    void bind(engine::Node* root);
    // The class title and the figure made visible and drawn for the record's class (class 1
    // frames for a class the tables lack) and sex, the figure mirrored for sex 0; the texts
    // and attributes in their formats. The attack title and value of a class outside 1 to 3
    // stay as laid out.
    void fill(const RoleData& role);
    // The waiting frame of a sheet whose player has not come yet: no title, no figure.
    void hideFigure();

private:
    engine::Sprite* jobTitle_ = nullptr;
    engine::Sprite* roleSprite_ = nullptr;
    engine::Sprite* attackTitle_ = nullptr;
    engine::ui::Text* nameLabel_ = nullptr;
    engine::ui::Text* levelLabel_ = nullptr;
    engine::ui::TextAtlas* powerLabel_ = nullptr;
    std::map<std::string, engine::ui::Text*> labels_;
};

}  // namespace mora
