#pragma once
// The full family directory: every family of the server, ranked in the server's order. It
// draws at each "Update_FamilyList", so its opener asks for the list with the opening, and
// it tells the hub with "RemoveFamilyListLayer" whenever it closes.
#include "src/game/family/FamilyDirectoryLayer.h"

namespace mora {

class Family_List_AllLayer : public FamilyDirectoryLayer {
public:
    static constexpr const char* kLayout = "ui/family/Family_List_AllScene";

    // Unbuilt: set the mode, then createLayerMenu().
    static engine::RefPtr<Family_List_AllLayer> create();

    void close() override;

protected:
    Family_List_AllLayer() = default;

private:
    const char* layoutName() const override { return kLayout; }
    const char* closeButtonName() const override { return "Back_Button"; }
    const char* switchButtonName() const override { return "Request_Button"; }
    void onSwitch() override;
    void bindRows() override;
};

}  // namespace mora
