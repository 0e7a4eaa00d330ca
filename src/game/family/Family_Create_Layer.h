#pragma once
// The founding popup: a name field and the confirm, cancel and close buttons. It stays open
// after a confirm: the directory it belongs to closes with it once the family is founded,
// and after a refusal the typed name is still there.
#include "src/ScreenLayer.h"

namespace engine::ui {
class TextField;
}

namespace mora {

class Family_Create_Layer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/family/Family_Create_Layer";

    // Built and ready; the directory adds it as its own child.
    static engine::RefPtr<Family_Create_Layer> create();

protected:
    Family_Create_Layer() = default;

private:
    void createLayerMenu();
    void onConfirm();

    engine::ui::TextField* input_ = nullptr;
};

}  // namespace mora
