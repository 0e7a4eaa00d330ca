#pragma once
// The applicant review, opened by the chairman or the vice chairman from my family: one row
// per player who asked to join, each accepted or refused at once, without a confirmation.
// It draws on "Update_ApplyerList" and, while open, hears the answers of those operations in
// place of my family.
#include "src/ScreenLayer.h"

namespace engine::ui {
class ListView;
}

namespace mora {

class Family_Apply_ListLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/family/Family_Apply_Layer";
    static constexpr const char* kNodeLayout = "ui/family/Family_Applyer_Node";

    static engine::RefPtr<Family_Apply_ListLayer> create();

protected:
    Family_Apply_ListLayer() = default;

private:
    void createLayerMenu();
    void drawRows();
    void onOperated();

    engine::ui::ListView* listView_ = nullptr;
};

}  // namespace mora
