#pragma once
// What the two family directories share: a list of families, each row with its rank, name,
// chairman, level, members and declaration and, in mode Unjoined, a join button; the switch
// to the other directory; the founding popup; and the answers to an application and to a
// founding. Family_List_AllLayer lists every family, Family_List_RequestLayer those with
// room.
//
// The caller sets the mode, then calls createLayerMenu(), then adds the screen.
#include <string>

#include "engine/ui/ListView.h"
#include "src/ScreenLayer.h"
#include "src/game/family/FamilyEntry.h"

namespace engine::ui {
class Button;
}

namespace mora {

class FamilyDataHandler;

class FamilyDirectoryLayer : public ScreenLayer<> {
public:
    static constexpr const char* kNodeLayout = "ui/family/Family_List_Node";
    static constexpr float kRowHeight = 130;

    // A mora::familyListType value.
    void setFamilyListType(int listType) { listType_ = listType; }
    int getFamilyListType() const { return listType_; }
    void createLayerMenu();

    engine::ui::ListView* familyListView() const { return listView_; }
    // The row of that number (from 1), or nullptr.
    engine::Node* rowWithTag(int rowNumber) const;

protected:
    FamilyDirectoryLayer() = default;

    virtual const char* layoutName() const = 0;
    virtual const char* closeButtonName() const = 0;
    virtual const char* switchButtonName() const = 0;
    virtual void onSwitch() = 0;
    // Draws the rows and registers the listeners that come before "Join_Family".
    virtual void bindRows() = 0;
    virtual bool hasApplied(const FamilyListEntry& entry) const;

    void drawRows(const FamilyList& families);
    // The other directory in this one's mode, added to this one's parent; then this closes.
    template <class Next>
    void switchTo() {
        engine::RefPtr<engine::Node> keep(this);
        engine::Node* parent = getParent();
        if (!parent) return;
        auto next = Next::create();
        next->setFamilyListType(listType_);
        next->createLayerMenu();
        parent->addChild(next);
        close();
    }
    static FamilyDataHandler* handler();

private:
    engine::RefPtr<engine::Node> makeRow(const FamilyListEntry& entry, int rowNumber);
    void showJoinButton(engine::Node* row, const FamilyListEntry& entry, int rowNumber);
    static void setButtonLook(engine::ui::Button* button, const std::string& frame,
                              const std::string& title);
    void onJoinFamily();
    void onCreateFamily();

    int listType_ = 0;
    engine::ui::ListView* listView_ = nullptr;
};

}  // namespace mora
