#pragma once
// The common ways to tell the player something. Each goes to the current layer of its kind
// on the running scene; a toast asked for while the running scene has no layer of that kind
// (the loading scene) is dropped.
#include <optional>
#include <string>

#include "engine/core/Types.h"
#include "src/tips/TipsPiece.h"

namespace mora {

// msgType is a mora::tipsType. A text is drawn in color (white when none is given).
void showRichTips(int msgType, const std::string& msg,
                  std::optional<engine::Color3B> color = std::nullopt);
// A markup piece list in the rich toast's tag set (t, e, u, o).
void showRichTips(int msgType, const PieceList& msg);

// A plain label at a fixed place.
void showSystemTips(const std::string& msg, std::optional<engine::Color3B> color = std::nullopt);

// A float of a changed attribute; the character screens give their equipment panel's centre.
void showAttributeTips(const std::string& msg, std::optional<engine::Color3B> color = std::nullopt,
                       std::optional<engine::Vec2> pos = std::nullopt);

// The received toast's pieces: "获得" (or "购买成功，获得" for a purchase), the name in its
// quality colour, "*" and the count. Show them with tipsType::Get, or Buy for a purchase.
PieceList receivedTipsPieces(const std::string& name, int colorIndex, int count,
                             bool bought = false);
// The received toast of the first entry of an award text (what "Get_Item_Msg" carries);
// nothing for a text without a complete entry of a known item.
void showReceivedItem(const std::string& awardText, bool bought = false);
// The same with a lead of the caller's, for instance "合成成功，获得" for a soul compounded.
void showReceivedItemWithLead(const std::string& awardText, const std::string& lead);
// One received toast without a count per piece of an equipment id list (what
// "Get_EquipList_Msg" carries), in its order; ids the store does not know are skipped.
void showReceivedEquips(const std::string& idList);

}  // namespace mora
