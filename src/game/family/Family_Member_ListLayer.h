#pragma once
// The members, the second of the own family's tabs: one row per member in the store's order
// with its job and contribution. The chairman and the vice chairman get the appoint and
// expel buttons on every row but their own (who may is decided anew at each list); the
// appoint popup is the chairman's alone. It draws on "Update_MemberList", and its opener
// asks for the list.
#include "src/game/family/FamilyEntry.h"
#include "src/game/family/FamilyMineTab.h"

namespace engine::ui {
class ListView;
}

namespace mora {

class Family_Member_ListLayer : public FamilyMineTab {
public:
    static constexpr const char* kLayout = "ui/family/Family_Mine_MemberScene";
    static constexpr const char* kNodeLayout = "ui/family/Family_Member_Node";
    static constexpr int kPopupZOrder = 99;

    static engine::RefPtr<Family_Member_ListLayer> create();

protected:
    Family_Member_ListLayer() = default;

private:
    void createLayerMenu();
    void drawRows();
    engine::RefPtr<engine::Node> makeRow(const FamilyMemberEntry& entry, int ownId);
    void onCommission(const FamilyMemberEntry& entry, engine::Node* buttons);
    void onKickout(const FamilyMemberEntry& entry);
    void closePopup();
    void onOperated();

    engine::ui::ListView* listView_ = nullptr;
    engine::Node* hidePanel_ = nullptr;
    bool mayOperate_ = false;
    bool mayAppoint_ = false;
    engine::WeakPtr<engine::Node> popup_;
    engine::WeakPtr<engine::Node> kickout_;
};

}  // namespace mora
