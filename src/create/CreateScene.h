#pragma once
// Role creation, after the server answered the enter request with "Create_Role": one of
// three classes and a sex, a typed or random name, and the creation request; the server's
// "Start_Main" leads to the loading scene.
#include "src/ScreenLayer.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Button;
class Text;
class TextField;
}  // namespace engine::ui

namespace mora {

class CreateScene : public ScreenLayer<engine::Scene> {
public:
    static constexpr const char* kLayout = "ui/create/CreateScene";

    static engine::RefPtr<CreateScene> create();

    // A choice button's tag (1 to 6): class (tag + 1) / 2, sex (tag - 1) % 2.
    void selectRole(engine::ui::Button* button);
    void startGame();

    int getJob() const { return job_; }
    int getSex() const { return sex_; }

protected:
    CreateScene() = default;

private:
    void build();
    void redraw();
    void onStartMain();

    int job_ = 1;
    int sex_ = 0;
    bool leaving_ = false;
    engine::Sprite* roleSprite_ = nullptr;
    engine::Sprite* selectSprite_ = nullptr;
    engine::ui::Text* jobText_ = nullptr;
    engine::ui::Text* atkText_ = nullptr;
    engine::ui::Text* equipText_ = nullptr;
    engine::ui::Text* futureText_ = nullptr;
    engine::ui::TextField* nameField_ = nullptr;
};

}  // namespace mora
