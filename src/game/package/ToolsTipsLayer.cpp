/*
 * Shows one tools item and carries out the actions it allows. createLayerMenu() fetches the
 * record, then show() draws it and bindButtons() picks the buttons from the fields set just
 * before. An open runs through the tests in use() and ends in a request; the card changes no count
 * itself. The answer's "Get_Item" event brings control back to onGetItem(), which reads the held
 * count from the store again.
 */
#include "src/game/package/ToolsTipsLayer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"
#include "src/Formatted.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/game/package/ToolsGetPreviewLayer.h"
#include "src/game/shop/ToolsIcon.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

constexpr int kUsable = 2;
constexpr int kHasContents = 1;
// Ids that take no room in the equipment bag when opened.
constexpr int kNoBagTestFirst = 1017;
// Both ends belong to the range: 1017 and 1035 skip the bag test in use(), while 1016 and 1036 are
// tested.
constexpr int kNoBagTestLast = 1035;
// An open needs more free places in the equipment bag than this.
constexpr int kBagPlacesKept = 3;

// The first test takes in each id between Soul_1 and Soul_6, so it relies on those ids lying in
// one block.
bool isFragment(int toolsId) {
    return (toolsId >= ItemId::Soul_1 && toolsId <= ItemId::Soul_6) ||
           toolsId == ItemId::SoulSpecial_1 || toolsId == ItemId::SoulSpecial_2;
}

struct ChestPair {
    int chest;
    int key;
};
constexpr ChestPair kPairs[] = {{ItemId::SuperChest, ItemId::SuperAssociate},
                                {ItemId::SilverChest, ItemId::SilverAssociate}};

// Matches either half of a pair, so the key's card finds its chest as well as the other way round.
const ChestPair* pairOf(int toolsId) {
    for (const ChestPair& p : kPairs)
        if (p.chest == toolsId || p.key == toolsId) return &p;
    return nullptr;
}

// Asks for a use of 0 and takes the result as the held count. The checks made after opening go
// through here, so they see the store as it is then and not as it was when record_ was fetched.
int held(int toolsId) {
    return GlobalData::getInstance()->useToolsItemForId(toolsId, 0);
}

}  // namespace

engine::RefPtr<ToolsTipsLayer> ToolsTipsLayer::create() {
    return engine::RefPtr<ToolsTipsLayer>(new ToolsTipsLayer());
}

void ToolsTipsLayer::createLayerMenu(int toolsId, bool isPreview) {
    const GlobalData* store = GlobalData::getInstance();
    toolsId_ = toolsId;
    isInXml_ = isPreview;
    record_ = isPreview ? store->getToolsItemInXml(toolsId) : store->getToolsItemForId(toolsId);
    if (!record_) {
        engine::log("ToolsTipsLayer: no %s record of tools id %d", isPreview ? "catalogue" : "bag",
                    toolsId);
        // This has an effect only if the opener has already added the card, hence add first, build
        // second.
        removeFromParent();
        return;
    }
    loadLayout(kLayout);
    show();
    listen("Get_Item", [this] { onGetItem(); });
    bindButtons();
}

void ToolsTipsLayer::show() {
    auto* panel = seek<engine::Node>("Panel_Main");
    showToolsIcon(seek<engine::Sprite>(panel, "Tools_Sprite"),
                  seek<engine::Sprite>(panel, "Color_Sprite"), toolsId_, record_->getQuality());
    seek<ui::Text>(panel, "Name_Label")->setString(record_->getName());
    seek<engine::Node>(panel, "Number_Title")->setVisible(!isInXml_);
    // The label is looked up and filled in a preview too, though hidden, because onGetItem()
    // writes through this pointer and the listener is bound in both modes.
    quantity_ = seek<ui::Text>(panel, "Number_Label");
    quantity_->setVisible(!isInXml_);
    quantity_->setString(formatted("%d", record_->getQuantity()));
    auto* description = seek<ui::Text>(panel, "Desc_Text");
    description->setTextAreaSize(engine::Size(kDescriptionWidth, kDescriptionHeight));
    description->setString(record_->getDescription());

    auto* contents = seek<ui::Button>(panel, "Contents_Button");
    if (record_->getDetail() == kHasContents) {
        // The preview is added to the card itself, so it goes when the card goes. An item without
        // a contents list gets no listener on this button.
        contents->addClickEventListener([this](ui::Widget*) {
            auto preview = ToolsGetPreviewLayer::create();
            preview->createLayerMenu(toolsId_);
            addChild(preview.get());
        });
    }
}

// One group of buttons is shown at a time: compound for a held fragment, the two open buttons for
// another held item of the usable type, and close for the rest and for each preview.
void ToolsTipsLayer::bindButtons() {
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    const bool bag = !isInXml_;
    const bool fragment = isFragment(toolsId_);
    const bool opens = bag && !fragment && record_->getType() == kUsable;
    auto button = [this](const char* name, bool shown, std::function<void()> fn) {
        auto* b = onClick(name, std::move(fn));
        b->setVisible(shown);
        b->setPressedActionEnabled(true);
    };
    button("Compound_Button", bag && fragment, [this] {
        // The card closes right after the request, so it does not wait for the answer as an open
        // does.
        if (SoulDataHandler* souls = soulHandler.get()) souls->requestSoulCompound(toolsId_);
        close();
    });
    button("Open_Button", opens, [this] { use(1); });
    button("Ten_Open_Button", opens, [this] { use(tenOpenCount()); });
    button("Close_Button", !(bag && fragment) && !opens, [this] { close(); });
}

int ToolsTipsLayer::tenOpenCount() const {
    int n = held(toolsId_);
    if (const ChestPair* pair = pairOf(toolsId_)) {
        const int chests = held(pair->chest);
        // 25 chests and 7 keys give 7, and 3 chests without a key give 0. With 4 keys and no chest
        // the branch is skipped and the key's own count, 4, stays.
        if (chests > 0) n = std::min(chests, std::max(held(pair->key), 0));
    }
    return std::clamp(n, 0, kMostOpenedAtOnce);
}

void ToolsTipsLayer::use(int count) {
    GlobalData* store = GlobalData::getInstance();
    if (store->getRoleLevel() < record_->getLevel()) {
        showRichTips(tipsType::System, formatted("需要达到%d级才能打开", record_->getLevel()));
        return;
    }
    // The stack can run out while the card is open, so the count is read again at each tap.
    if (held(toolsId_) <= 0) {
        showRichTips(tipsType::System, "物品不存在");
        close();
        return;
    }
    // This also stops a ten-open count of 0, which arises when a chest has no key. The key's own
    // card is not held up here.
    if (toolsId_ == ItemId::SuperChest && held(ItemId::SuperAssociate) < 1) {
        showRichTips(tipsType::System, "需要超级钥匙才能打开");
        return;
    }
    if (toolsId_ == ItemId::SilverChest && held(ItemId::SilverAssociate) < 1) {
        showRichTips(tipsType::System, "需要白银钥匙才能打开");
        return;
    }
    const bool takesRoom = toolsId_ < kNoBagTestFirst || toolsId_ > kNoBagTestLast;
    // With 100 places the limit is 97: 96 pieces still pass, 97 are refused.
    if (takesRoom &&
        store->getRoleData()->getPackageCapacity() - kBagPlacesKept <= store->getEquipItemCount()) {
        showRichTips(tipsType::System, "背包将满,请扩展背包或清理装备");
        return;
    }
    TranscodingSend::getInstance()->setToolsUse(toolsId_, count);
}

void ToolsTipsLayer::onGetItem() {
    const std::string award = GlobalData::getInstance()->getMessage("Get_Item");
    if (award.size() >= ToolsGetLayer::kShortestAward) {
        // The panel goes on the card's parent because the card may close a few lines below and
        // would take a child with it.
        if (engine::Node* parent = getParent()) {
            auto panel = ToolsGetLayer::create();
            panel->createLayerMenu(award);
            parent->addChild(panel.get());
        }
    }
    // The count is refreshed even when the award was too short for a panel.
    const int left = held(toolsId_);
    if (left <= 0) {
        close();
        return;
    }
    quantity_->setString(formatted("%d", left));
}

}  // namespace mora
