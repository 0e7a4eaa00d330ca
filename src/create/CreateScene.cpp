/*
 * Builds the role-creation screen and keeps the choice in job_ and sex_. A tap on a choice button
 * goes through selectRole() to redraw(); startGame() turns the choice and the typed name into one
 * request and stays on this scene. Leaving waits for the server's "Start_Main", so after a refusal
 * the player can change the name and send again.
 */
#include "src/create/CreateScene.h"

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "native/store/GlobalData.h"
#include "native/net/TranscodingSend.h"
#include "src/ImageName.h"
#include "src/RoleDescription.h"
#include "src/loading/LoadingScene.h"
#include "src/moraDefine.h"
#include "src/tips/RichTipsLayer.h"
#include "src/tips/ShowTips.h"
#include "src/tips/SystemTipsLayer.h"

namespace mora {

using engine::ui::Button;

namespace {

constexpr const char* kChoiceButtons[] = {"Warrior_M_Button",  "Warrior_F_Button",
                                          "Magician_M_Button", "Magician_F_Button",
                                          "Taoist_M_Button",   "Taoist_F_Button"};

// An empty value leaves the earlier text in place.
void setText(engine::ui::Text* text, std::optional<std::string_view> value) {
    if (value) text->setString(std::string(*value));
}

}  // namespace

engine::RefPtr<CreateScene> CreateScene::create() {
    engine::RefPtr<CreateScene> scene(new CreateScene());
    scene->build();
    return scene;
}

// redraw() is not called here, so the layout itself has to show the figure and texts for job 1 and
// sex 0, the values the fields start with.
void CreateScene::build() {
    loadLayout(kLayout);
    addChild(SystemTipsLayer::create(), SystemTipsLayer::kZOrder);
    addChild(RichTipsLayer::create(), RichTipsLayer::kZOrder);

    roleSprite_ = seek<engine::Sprite>("Role_Sprite");
    jobText_ = seek<engine::ui::Text>("Job_Text");
    atkText_ = seek<engine::ui::Text>("Atk_Text");
    equipText_ = seek<engine::ui::Text>("Equip_Text");
    futureText_ = seek<engine::ui::Text>("Future_Text");
    engine::Node* panel = seek<engine::Node>("Panel_Role");
    selectSprite_ = seek<engine::Sprite>(panel, "Select_Sprite");
    for (const char* name : kChoiceButtons) {
        seek<Button>(panel, name)->addClickEventListener([this](engine::ui::Widget* sender) {
            selectRole(static_cast<Button*>(sender));
        });
    }
    nameField_ = seek<engine::ui::TextField>("Name_TextField");
    onClick("Random_Button", [] { TranscodingSend::getInstance()->getRandName(); });
    onClick("Start_Button", [this] { startGame(); });

    listen("Start_Main", [this] { onStartMain(); });
    listen("Get_Rand_Name",
           [this] { nameField_->setString(GlobalData::getInstance()->getRandName()); });
}

void CreateScene::selectRole(Button* button) {
    const int tag = button->getTag();
    // This check keeps job_ within 1 to 3 and sex_ at 0 or 1. Tag 4, for example, gives (4 + 1) /
    // 2 = 2 and (4 - 1) % 2 = 1.
    if (tag < 1 || tag > 6) return;
    job_ = (tag + 1) / 2;
    sex_ = (tag - 1) % 2;
    selectSprite_->setPosition(button->getPosition());
    redraw();
}

void CreateScene::redraw() {
    if (auto frame = getPlayerImageName(job_, sex_)) roleSprite_->setSpriteFrame(*frame);
    roleSprite_->setFlippedX(sex_ == 1);
    setText(jobText_, getJobDescString(job_));
    setText(atkText_, getAtkDescString(job_));
    setText(equipText_, getEquipDescString(job_));
    setText(futureText_, getFutureDescString(job_));
}

void CreateScene::startGame() {
    const std::string& name = nameField_->getString();
    // The name is not trimmed, so a single blank passes.
    if (name.empty()) {
        showRichTips(tipsType::System, "名字不能为空");
        return;
    }
    auto job = getJobString(job_);
    auto sex = getSexString(sex_);
    // Without a code for the job or the sex nothing is sent.
    if (!job || !sex) return;
    TranscodingSend::getInstance()->setCharactor(name, std::string(*job), std::string(*sex));
}

void CreateScene::onStartMain() {
    // The flag keeps a second "Start_Main" from asking for the ranking list and replacing the
    // scene again.
    if (leaving_) return;
    leaving_ = true;
    TranscodingSend::getInstance()->getRankingList(2);
    stopListening();
    engine::Director::getInstance()->replaceScene(LoadingScene::create());
}

}  // namespace mora
