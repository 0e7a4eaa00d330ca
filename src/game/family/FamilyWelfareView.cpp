/*
 * Builds the family card panel as a plain node from one card record and a list of buyers, and
 * returns it with its buttons wired. make() fills the labels and picks button or mark for each
 * share, while small helpers find widgets, send claims and lay out the buyers. Nothing here
 * updates the panel after a purchase or a claim; the caller has to build a new one from new data.
 */
#include "src/game/family/FamilyWelfareView.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "src/Formatted.h"
#include "src/game/charge/PurchaseStart.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/setting/HelpLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora::FamilyWelfareView {
namespace {

namespace ui = engine::ui;

template <class T>
T* part(engine::Node* node, const std::string& name) {
    return ui::seek<T>(node, name);
}

void onClick(engine::Node* node, const std::string& name, std::function<void()> fn) {
    part<ui::Button>(node, name)->addClickEventListener([fn = std::move(fn)](ui::Widget*) {
        fn();
    });
}

// True asks for the share open to the whole family, false for the player's own; without a handler
// nothing is sent.
void claim(bool familyShare) {
    if (FamilyDataHandler* family = familyHandler.get()) family->requestGetFamilyGem(familyShare);
}

void fillBuyers(engine::Node* main, const std::vector<std::string>& buyers) {
    auto* scroll = part<ui::ScrollView>(main, "Tips_ScrollView");
    const float width = scroll->getContentSize().width;
    const float height = kBuyerLine * static_cast<float>(buyers.size());
    scroll->setInnerContainerSize(engine::Size(width, height));
    // Read back instead of reusing height, because lines are placed down from the container's
    // actual top edge, which need not be at the height asked for.
    const float top = scroll->getInnerContainerSize().height;
    for (size_t i = 0; i < buyers.size(); ++i) {
        // The name is its own run: a name never reads as a format or as markup.
        auto line = ui::Text::create(buyers[i] + " (已购买)", kBuyerFont, kBuyerLine);
        line->setTextAreaSize(engine::Size(width, 0));
        line->setAnchorPoint(engine::Vec2(0, 1));
        // The anchor is the top left corner, so line i hangs 18 * i below the top: three buyers
        // need 54 and sit at top, top - 18 and top - 36.
        line->setPosition(0, top - kBuyerLine * static_cast<float>(i));
        scroll->getInnerContainer()->addChild(line.get());
    }
    scroll->jumpToTop();
}

}  // namespace

engine::RefPtr<engine::Node> make(engine::Node* host, const FamilyCardEntry& card,
                                  const std::vector<std::string>& buyers, engine::Size size) {
    auto node = ui::LayoutReader::load(kLayout);
    auto* main = part<engine::Node>(node.get(), "Main_Panel");
    main->setContentSize(size);
    const int level = card.cardLevel;

    onClick(main, "Help_Button",
            [host] { host->addChild(HelpLayer::create(helpType::Sub, helpTag::Welfare)); });
    part<engine::Node>(main, "Had_Buy_Sprite")->setVisible(card.buyState);
    // The values are copied into the callback, since card is only a reference and may be gone when
    // the click comes. Card levels start at 1 and the purchase index at 0, so level 1 buys index
    // 0.
    onClick(main, "Buy_Button", [bought = card.buyState, level] {
        if (!bought) startPurchase("family_card", level - 1);
    });

    part<ui::Text>(main, "Name_Label")->setString(card.cardName);
    part<ui::Text>(main, "Number_All_Label")->setString(formatted("可领取:%d", card.allGem));
    part<ui::Text>(main, "Number_Myself_Label")->setString(formatted("可领取:%d", card.myGem));
    part<ui::Text>(main, "Price_Label")->setString(formatted("%d元", level * kPricePerLevel));
    // A level 3 card costs 30 yuan and promises 300 gems at once and 30 a day.
    part<ui::Text>(main, "Info_Label")
        ->setString(formatted("购买后可立即获得%d元宝,连续每天可领取%d元宝",
                              level * kGemsAtOncePerLevel, level * kGemsPerDayPerLevel));

    part<engine::Node>(main, "Get_All_Button")->setVisible(!card.allgetState);
    part<engine::Node>(main, "Get_All_Unoperate_Sprite")->setVisible(card.allgetState);
    onClick(main, "Get_All_Button", [] { claim(true); });
    // The button gives way to the mark only when the card is bought and the own share taken. A
    // player without the card keeps the button.
    const bool ownButton = !card.buyState || !card.myGetState;
    part<engine::Node>(main, "Get_Myself_Button")->setVisible(ownButton);
    part<engine::Node>(main, "Get_Myself_Unoperate_Sprite")->setVisible(!ownButton);
    // The flag is tested again here because the button can be visible with the share already
    // claimed, when the card is not bought.
    onClick(main, "Get_Myself_Button", [claimed = card.myGetState] {
        if (!claimed) claim(false);
    });

    auto* box = part<engine::Node>(main, "Tips_Box");
    onClick(main, "Show_BuyTips_Button", [box] { box->setVisible(!box->isVisible()); });
    fillBuyers(main, buyers);
    return node;
}

}  // namespace mora::FamilyWelfareView
