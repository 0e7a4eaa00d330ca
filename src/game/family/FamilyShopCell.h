#pragma once
// One offer of the family shop in its 314 x 170 cell. An open slot shows the goods (tools
// with their quality frame and the gold glow, equipment with frame 05), their count and the
// price; goods the tables do not know show a placeholder icon and no name, and can still be
// exchanged. A locked slot shows the level that opens it and what it sells; a slot past the
// seven that have texts is locked with empty ones.
#include <functional>

#include "engine/core/Ref.h"
#include "src/game/family/FamilyEntry.h"

namespace engine::ui {
class Button;
}

namespace mora::FamilyShopCell {

inline constexpr const char* kLayout = "ui/family/Family_Shop_ItemNode";
inline constexpr const char* kCellFrame = "package_subbox.png";
inline constexpr const char* kUnknownIcon = "family_shop_unknown.png";
inline constexpr float kWidth = 314, kHeight = 170;

// The goods' name, "" when the tables do not know them.
const std::string& goodsName(const FamilyGoods& goods);

// slot counts from 1; onIcon and onCell run on taps of an open slot's icon and elsewhere.
engine::RefPtr<engine::ui::Button> make(const FamilyShopEntry& offer, int slot, int familyLevel,
                                        std::function<void()> onIcon, std::function<void()> onCell);

}  // namespace mora::FamilyShopCell
