#pragma once
// The award list filler: the cells of an award string in a horizontal list the caller owns,
// and the builders of one item cell each (a button with the frame "item_button.png",
// anchored at its lower left, holding the item node or the soul node). Cells pass drags on
// to the list under them. Builders give nothing for an entry the tables do not hold.
#include <string_view>

#include "engine/core/Ref.h"
#include "src/AwardString.h"
#include "src/game/soul/SoulEntry.h"

namespace engine {
class Node;
}
namespace engine::ui {
class Button;
class ListView;
}  // namespace engine::ui

namespace mora::SetupTools {

inline constexpr const char* kCellFrame = "item_button.png";
inline constexpr const char* kItemNodeLayout = "ui/package/ItemNode";
inline constexpr const char* kSoulNodeLayout = "ui/package/soul/SoulNode";

// How the award list's cells and the contents preview's differ.
struct CellStyle {
    bool opensCards = true;      // a tapped cell opens its card on the list's parent
    bool fullEquipIcon = false;  // equipment icons by the full template id, colour frame 05
    // The leading margin for the row's count; none: leadingMargin().
    float (*margin)(int counted) = nullptr;
};

// Appends a cell for each entry of the row that the tables know (the list is not cleared
// first) and sets the leading margin for the row's count.
void fill(engine::ui::ListView* list, const AwardRow& row, const CellStyle& style);
// The award list (awardListRow) with cells that open their cards; a null list is logged
// and left alone.
void create(engine::ui::ListView* list, std::string_view award);

// Whether a tapped cell of that item kind opens a card: tools, equipment and souls.
bool opensACard(int itemType);
// The preview card of a tools id, an equipment template or a soul kind on parent; nothing
// for the other kinds, or for an id the tables lack.
void openCard(int itemType, int id, engine::Node* parent);

// The leading margin of n counted entries: 10 from five on, else the one that centres n
// cells 86 wide, 19 apart, in a list 455 wide.
float leadingMargin(int counted);

// A soul node (kSoulNodeLayout) drawn for the soul: picture, tier frame, tier, the name in
// the tier's colour with "+%d" for a guide-soul grade above 0; level and its box hidden.
void showSoul(engine::Node* node, const SoulEntry& soul);
// A new soul node so drawn, whose own button takes no touches.
engine::RefPtr<engine::Node> soulNode(const SoulEntry& soul);

// Cells for a direct call take no touches; fill() makes its own touchable ones.
engine::RefPtr<engine::ui::Button> getTools(int toolsId, int count);
engine::RefPtr<engine::ui::Button> getEquip(int equipId, int count);
engine::RefPtr<engine::ui::Button> getSpecial(int specialId, int count);
engine::RefPtr<engine::ui::Button> getSoul(int soulId, int count);
// The direct-call cell of an entry by its kind (tools, equipment, special, soul); nothing for
// another kind or an id the tables lack.
engine::RefPtr<engine::ui::Button> cellOf(const AwardEntry& entry);

}  // namespace mora::SetupTools
