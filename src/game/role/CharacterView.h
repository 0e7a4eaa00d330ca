#pragma once
// What the two views of the character screen share: the header (class, family, figure,
// name, power, level), the attribute pane, the back, shield, role and kill-value buttons with
// the wash's confirm box, and the tips that float when worn pieces change the role. A view
// loads its own layout, then binds this part of it and registers these listeners beside
// its own two.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"
#include "src/game/role/RolePanel.h"
#include "src/tips/TipsBoxLayer.h"

namespace engine {
class Sprite;
namespace ui {
class Button;
class ScrollView;
class Text;
class TextAtlas;
}  // namespace ui
}  // namespace engine

namespace mora {

class CharacterView : public ScreenLayer<> {
public:
    static constexpr const char* kCellFrame = "package_subbox.png";
    static constexpr float kListWidth = 276;
    static constexpr float kCellPitch = 140;
    static constexpr float kCellScale = 0.85f;

    // Removes the listeners this view registered, then the view.
    void clear() { close(); }

    // The header and the attribute pane, from the live role record.
    void refreshRole();
    void showAttributePane();
    void showListPane();

    // The kill-value wash: the confirm box with the drug's name and the count held.
    void openWash();

    engine::ui::ScrollView* attributePane() const { return attrPane_; }
    engine::ui::ScrollView* listPane() const { return listPane_; }

    // The wash box last opened, until its answer is handled.
    engine::RefPtr<TipsBoxLayer> tipsLayer;

protected:
    CharacterView() = default;

    // After the view's layout is loaded: binds the shared widgets and buttons and draws the
    // header and the attribute pane once, the list pane hidden.
    void bindCharacter();
    // "Update_Role", "Equip_AttributeChange" and "Wash_Pk_Value".
    void listenCharacter();

    // One tip per attribute that moved between the old and the live record.
    void floatAttributeChanges();

    // Each of the nine slot buttons with its slot, WEAPON to RRING, a node of the slot
    // layout made by makeNode over its middle; the tap runs onTap with the slot.
    void bindSlotButtons(const std::function<engine::RefPtr<engine::Node>(int slot)>& makeNode,
                         const std::function<void(int slot)>& onTap);
    engine::ui::Button* slotButton(int slot) const;
    // The list pane shown, emptied and at its top, with count cells from makeCell (a null
    // one leaves its place empty) hanging 140 apart from the top of an area never lower than the
    // pane.
    void fillListPane(int count,
                      const std::function<engine::RefPtr<engine::ui::Button>(int i)>& makeCell);
    // The tab to the other view: this view's listeners go, the other view is made and put
    // in its place under the same parent, then this one goes.
    void switchTo(const std::function<engine::RefPtr<engine::Node>()>& make);
    // A list cell: the cell frame at 85 %, anchored at its top middle, holding content.
    static engine::RefPtr<engine::ui::Button> listCell(const std::string& name, int tag,
                                                       engine::Node* content);

private:
    void onWashed();

    engine::Node* panel_ = nullptr;
    RolePanel rolePanel_;
    engine::ui::Text* familyName_ = nullptr;
    engine::ui::ScrollView* attrPane_ = nullptr;
    engine::ui::ScrollView* listPane_ = nullptr;
    std::map<int, engine::ui::Button*> slotButtons_;
};

}  // namespace mora
