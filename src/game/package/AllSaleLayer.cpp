/*
 * Drives both the display and the sale from one table: for each row the store's count goes into
 * the label, and the button sends that row's colour to the service. The service gets a colour, not
 * a list of pieces, so the count on screen plays no part in what is sold. A sell button ends by
 * closing the panel, as do the two plain close buttons.
 */
#include "src/game/package/AllSaleLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/moraDefine.h"

namespace mora {
namespace {

struct Sale {
    const char* button;
    const char* label;
    int color;
};

constexpr Sale kSales[] = {
    {"SaleWhite_Button", "White_Label", ColorType::WHITE},
    {"SaleGreen_Button", "Green_Label", ColorType::GREEN},
    {"SaleBlue_Button", "Blue_Label", ColorType::BLUE},
    {"SalePurple_Button", "Purple_Label", ColorType::PURPLE},
    {"SaleGold_Button", "Gold_Label", ColorType::GOLD},
};

}  // namespace

engine::RefPtr<AllSaleLayer> AllSaleLayer::create() {
    engine::RefPtr<AllSaleLayer> layer(new AllSaleLayer());
    layer->build();
    return layer;
}

void AllSaleLayer::build() {
    loadLayout(kLayout);
    GlobalData* store = GlobalData::getInstance();
    // The label and the request take the colour from the same row, so a button cannot show one
    // colour and sell another.
    for (const Sale& sale : kSales) {
        seek<engine::ui::Text>(sale.label)
            ->setString(formatted("X%d", store->classifyEquipColorCount(sale.color)));
        const int color = sale.color;
        // Sent with nothing of the colour too: the service answers that there is nothing.
        onClick(sale.button, [this, color] {
            TranscodingSend::getInstance()->setEquipSellForColor(color);
            close();
        })->setPressedActionEnabled(true);
    }
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
}

}  // namespace mora
