#pragma once
// The directory of the families with room, drawn once from the list the handler holds; the
// ranks shown stay those of the full directory. It also counts as applied the family of the
// last application the server took, which a row number alone would not name here.
#include "src/game/family/FamilyDirectoryLayer.h"

namespace mora {

class Family_List_RequestLayer : public FamilyDirectoryLayer {
public:
    static constexpr const char* kLayout = "ui/family/Family_List_RequestScene";

    // Unbuilt: set the mode, then createLayerMenu().
    static engine::RefPtr<Family_List_RequestLayer> create();

protected:
    Family_List_RequestLayer() = default;

private:
    const char* layoutName() const override { return kLayout; }
    const char* closeButtonName() const override { return "Close_Button"; }
    const char* switchButtonName() const override { return "All_Button"; }
    void onSwitch() override;
    void bindRows() override;
    bool hasApplied(const FamilyListEntry& entry) const override;
};

}  // namespace mora
