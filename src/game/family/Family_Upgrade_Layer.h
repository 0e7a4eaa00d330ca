#pragma once
// The level-up popup of the my-family screen, for the own family's record: the prosperity
// against what the next level needs, this level and the next with their member limits. The
// labels are filled when it opens; Enter tests the record's prosperity at the press and
// asks for the level-up, and the popup stays until the answer closes it.
#include "native/family/FamilyItem.h"
#include "src/ScreenLayer.h"

namespace mora {

class Family_Upgrade_Layer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/family/Family_Upgrade_Layer";

    static engine::RefPtr<Family_Upgrade_Layer> create(FamilyItem& family);

protected:
    explicit Family_Upgrade_Layer(FamilyItem& family) : family_(&family) {}

private:
    void createLayerMenu();
    bool enough() const;
    void onConfirm();

    engine::RefPtr<FamilyItem> family_;
};

}  // namespace mora
