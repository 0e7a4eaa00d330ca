/*
 * Asks for a family name and sends the founding request. The popup closes only through its close
 * and cancel buttons; confirming leaves it open.
 */
#include "src/game/family/Family_Create_Layer.h"

#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {

engine::RefPtr<Family_Create_Layer> Family_Create_Layer::create() {
    engine::RefPtr<Family_Create_Layer> layer(new Family_Create_Layer());
    layer->createLayerMenu();
    return layer;
}

void Family_Create_Layer::createLayerMenu() {
    loadLayout(kLayout);
    input_ = seek<engine::ui::TextField>("Input_TextBox");
    onClick("Enter_Button", [this] { onConfirm(); })->setPressedActionEnabled(true);
    for (const char* name : {"Close_Button", "Cancel_Button"})
        onClick(name, [this] { close(); })->setPressedActionEnabled(true);
}

void Family_Create_Layer::onConfirm() {
    const std::string& name = input_->getString();
    // An empty name sends nothing and gives no message. That is the only check made here, so a
    // name of blanks goes out as typed.
    if (name.empty()) return;
    if (FamilyDataHandler* family = familyHandler.get()) family->requestCreateFamily(name);
}

}  // namespace mora
