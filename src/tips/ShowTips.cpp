/*
 * Routes each message to the current layer of its kind, or logs it when the running scene has
 * none. The received toasts are built on top of that: an award text or id list is looked up,
 * turned into pieces with the name as a literal run, and handed to showRichTips. No state is kept
 * here; each call looks the layer up afresh.
 */
#include "src/tips/ShowTips.h"

#include "engine/core/Log.h"
#include "src/moraDefine.h"
#include "src/tips/AttributeTipsLayer.h"
#include "src/tips/RichTipsLayer.h"
#include "src/tips/SystemTipsLayer.h"

namespace mora {

namespace {

void dropped(const char* kind, const std::string& msg) {
    engine::log("%s toast dropped, no layer on the running scene: %s", kind, msg.c_str());
}

}  // namespace

void showRichTips(int msgType, const std::string& msg, std::optional<engine::Color3B> color) {
    if (RichTipsLayer* layer = RichTipsLayer::current()) {
        layer->showTips(msgType, msg, color);
    } else {
        dropped("rich", msg);
    }
}

void showRichTips(int msgType, const PieceList& msg) {
    if (RichTipsLayer* layer = RichTipsLayer::current()) {
        layer->showTips(msgType, msg);
    } else {
        // front() on an empty list is undefined, so an empty list is logged as an empty string;
        // otherwise the first piece stands for the message.
        dropped("rich", msg.empty() ? std::string() : msg.front().text);
    }
}

void showSystemTips(const std::string& msg, std::optional<engine::Color3B> color) {
    if (SystemTipsLayer* layer = SystemTipsLayer::current()) {
        layer->showTips(msg, color);
    } else {
        dropped("system", msg);
    }
}

void showAttributeTips(const std::string& msg, std::optional<engine::Color3B> color,
                       std::optional<engine::Vec2> pos) {
    if (AttributeTipsLayer* layer = AttributeTipsLayer::current()) {
        layer->showTips(msg, color, pos);
    } else {
        dropped("attribute", msg);
    }
}

namespace {

PieceList receivedPieces(const std::string& lead, const std::string& name, int colorIndex,
                         int count) {
    // The name is a run of its own, not a t tag: it comes from the server and is never
    // read as markup.
    const engine::Color4B color =
        colorType(colorIndex).value_or(engine::Color4B(255, 255, 255, 255));
    // A lead of "获得", a name X and a count of 3 read as 获得X*3; the lead is still scanned for tags.
    return {lead, TipsPiece::literal(name, color), "*" + std::to_string(count)};
}

void showReceived(int msgType, const std::string& lead, const std::string& awardText) {
    auto info = getItemInfo(awardText);
    // The name, colour and count are dereferenced below, so an incomplete entry has to stop here.
    if (!info || !info->isComplete()) return;
    showRichTips(msgType, receivedPieces(lead, *info->name, *info->color, *info->count));
}

}  // namespace

PieceList receivedTipsPieces(const std::string& name, int colorIndex, int count, bool bought) {
    return receivedPieces(bought ? "购买成功，获得" : "获得", name, colorIndex, count);
}

}  // namespace mora

namespace mora {

void showReceivedItem(const std::string& awardText, bool bought) {
    showReceived(bought ? tipsType::Buy : tipsType::Get, bought ? "购买成功，获得" : "获得",
                 awardText);
}

void showReceivedItemWithLead(const std::string& awardText, const std::string& lead) {
    showReceived(tipsType::Get, lead, awardText);
}

void showReceivedEquips(const std::string& idList) {
    // Each piece is a toast of its own in the rich layer's queue, so five of them take about 4.25
    // s to play.
    for (const EquipInfo& piece : getEquipInfo(idList)) {
        const engine::Color4B color =
            colorType(piece.color).value_or(engine::Color4B(255, 255, 255, 255));
        showRichTips(tipsType::Get, PieceList{"获得", TipsPiece::literal(piece.name, color)});
    }
}

}  // namespace mora
