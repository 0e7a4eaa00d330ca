#pragma once
// My family, the first of the own family's tabs: the family's name, chairman, level, rank,
// members and the player's contribution, the announcement, and a ladder of the seven levels
// with the prosperity gathered toward the next. The player's job decides the rest: the
// chairman and the vice chairman review applicants, edit the two notices, level the family
// up and dissolve it; any other member impeaches the chairman or leaves. Every redraw (at
// the build and on "Upgrade_FamilyInfo") reads the store's own family and leaves its level,
// the contribution and the announcement in the handler for the other family screens.
#include <functional>
#include <string>

#include "native/family/FamilyItem.h"
#include "src/ListenerList.h"
#include "src/game/family/FamilyMineTab.h"

namespace mora {

class Family_Member_InfoLayer : public FamilyMineTab {
public:
    static constexpr const char* kLayout = "ui/family/Family_Mine_InfoScene";
    static constexpr int kTopLevel = 7;

    static engine::RefPtr<Family_Member_InfoLayer> create();

    void close() override;

protected:
    Family_Member_InfoLayer() = default;

private:
    // The two confirmations answered by "Operate_Family"; the last one opened tells what
    // that answer means, until another of them opens.
    enum class Operation { None, Impeach, Leave };

    void createLayerMenu();
    void redraw();
    void drawLadder(const FamilyItem& family);
    void drawJobButtons(bool officer);
    bool officer() const;

    void onLevelPressed();
    void onApply();
    void onDisband();
    void onMembers();
    void onOtherFamilies();
    void confirm(const char* title, const std::string& msg, std::function<void()> enter,
                 Operation opens);

    void onUpgraded();
    void onAnnouncementChanged();
    void onDeclarationChanged();
    void onDissolved();
    void onOperated();
    void onRemoveTips();

    // The record of the last redraw; the buttons act on it.
    engine::RefPtr<FamilyItem> family_;
    engine::WeakPtr<engine::Node> upgrade_;
    engine::WeakPtr<engine::Node> announce_;
    engine::WeakPtr<engine::Node> declaration_;
    engine::WeakPtr<engine::Node> dialog_;
    Operation dialogOperation_ = Operation::None;
    Operation pending_ = Operation::None;
    // Heard until the applicant review opens, which then hears the operations' answers.
    ListenerList operateListener_;
};

}  // namespace mora
