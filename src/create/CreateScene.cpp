#include "src/create/CreateScene.h"

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/WidgetLookup.h"
#include "native/GlobalData.h"
#include "native/TranscodingSend.h"
#include "src/ImageName.h"
#include "src/RoleDescription.h"
#include "src/loading/LoadingScene.h"
#include "src/moraDefine.h"
#include "src/tips/RichTipsLayer.h"
#include "src/tips/ShowTips.h"
#include "src/tips/SystemTipsLayer.h"

namespace mora {

using engine::ui::Button;
using engine::ui::seek;

namespace {

constexpr const char* kChoiceButtons[] = {"Warrior_M_Button",  "Warrior_F_Button",
                                          "Magician_M_Button", "Magician_F_Button",
                                          "Taoist_M_Button",   "Taoist_F_Button"};

void setText(engine::ui::Text* text, std::optional<std::string_view> value) {
    if (value) text->setString(std::string(*value));
}

}  // namespace

engine::RefPtr<CreateScene> CreateScene::create() {
    engine::RefPtr<CreateScene> scene(new CreateScene());
    scene->build();
    return scene;
}

void CreateScene::build() {
    engine::Director* director = engine::Director::getInstance();
    auto root = engine::ui::LayoutReader::load(kLayout, director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    addChild(root);
    addChild(SystemTipsLayer::create(), SystemTipsLayer::kZOrder);
    addChild(RichTipsLayer::create(), RichTipsLayer::kZOrder);

    roleSprite_ = seek<engine::Sprite>(root, "Role_Sprite");
    jobText_ = seek<engine::ui::Text>(root, "Job_Text");
    atkText_ = seek<engine::ui::Text>(root, "Atk_Text");
    equipText_ = seek<engine::ui::Text>(root, "Equip_Text");
    futureText_ = seek<engine::ui::Text>(root, "Future_Text");
    engine::Node* panel = seek<engine::Node>(root, "Panel_Role");
    selectSprite_ = seek<engine::Sprite>(panel, "Select_Sprite");
    for (const char* name : kChoiceButtons) {
        seek<Button>(panel, name)->addClickEventListener([this](engine::ui::Widget* sender) {
            selectRole(static_cast<Button*>(sender));
        });
    }
    nameField_ = seek<engine::ui::TextField>(root, "Name_TextField");
    seek<Button>(root, "Random_Button")->addClickEventListener([](engine::ui::Widget*) {
        TranscodingSend::getInstance()->getRandName();
    });
    seek<Button>(root, "Start_Button")->addClickEventListener([this](engine::ui::Widget*) {
        startGame();
    });

    engine::WeakPtr<CreateScene> self(this);
    listeners_.add("Start_Main", [self] {
        if (CreateScene* scene = self.get()) scene->onStartMain();
    });
    listeners_.add("Get_Rand_Name", [self] {
        if (CreateScene* scene = self.get())
            scene->nameField_->setString(GlobalData::getInstance()->getRandName());
    });
}

void CreateScene::selectRole(Button* button) {
    const int tag = button->getTag();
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
    if (name.empty()) {
        showRichTips(tipsType::System, "名字不能为空");
        return;
    }
    auto job = getJobString(job_);
    auto sex = getSexString(sex_);
    if (!job || !sex) return;
    TranscodingSend::getInstance()->setCharactor(name, std::string(*job), std::string(*sex));
}

void CreateScene::onStartMain() {
    if (leaving_) return;
    leaving_ = true;
    TranscodingSend::getInstance()->getRankingList(2);
    listeners_.removeAll();
    engine::Director::getInstance()->replaceScene(LoadingScene::create());
}

}  // namespace mora
