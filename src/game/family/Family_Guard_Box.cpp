/*
 * Shows the contents of the guard's chest and sends the claim for it. The caller first creates the
 * box, then fills it through createLayerMenu(), which turns each entry into a cell or skips it.
 */
#include "src/game/family/Family_Guard_Box.h"

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "src/Formatted.h"
#include "src/game/boss/ChallengeItemNode.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/package/SetupTools.h"
#include "src/game/package/ToolsTipsLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<Family_Guard_Box> Family_Guard_Box::create() {
    return engine::RefPtr<Family_Guard_Box>(new Family_Guard_Box());
}

void Family_Guard_Box::createLayerMenu(int /*tag*/, const std::vector<AwardEntry>& entries,
                                       int boxStatus) {
    loadLayout(kLayout);
    onClick("Close_Button", [this] { close(); });
    onClick("Enter_Button", [this] { close(); });
    onClick("Chanllenge_Button", [this] {
        // The box closes after the click whether or not a handler was there to send the claim.
        if (FamilyDataHandler* family = familyHandler.get()) family->requestGetFamilyBossBox();
        close();
    });
    const bool open = boxStatus == 1;
    // Exactly one of the two buttons shows: claim for status 1, plain confirm for any other value.
    seek<engine::Node>("Chanllenge_Button")->setVisible(open);
    seek<engine::Node>("Enter_Button")->setVisible(!open);

    auto* list = seek<ui::ListView>("ItemListView");
    int cells = 0;
    for (const AwardEntry& entry : entries) {
        auto cell = cellFor(entry);
        if (!cell) continue;
        // Only cells that were made are counted: if the second of three entries is skipped, the
        // names are Item_Cell_1 and Item_Cell_2, and the margin below is computed for two.
        cell->setName(formatted("Item_Cell_%d", ++cells));
        list->pushBackCustomItem(cell.get());
    }
    list->setLeadingMargin(SetupTools::leadingMargin(cells));
}

engine::RefPtr<engine::Node> Family_Guard_Box::cellFor(const AwardEntry& entry) {
    const std::string count = formatted("%d", entry.count);
    // Contribution is no tool, so its cell is built from fixed name and pictures and opens no
    // card. Other special entries fall through to the null return.
    if (entry.type == ItemType::Special && entry.id == kContributionId)
        return ChallengeItemNode::create(kContributionName, kContributionIcon, kContributionFrame,
                                         count);
    if (entry.type != ItemType::Tools) return nullptr;
    auto cell = ChallengeItemNode::create(entry.id, count, true);
    if (!cell) return nullptr;
    cell->addClickEventListener([this, id = entry.id](ui::Widget*) {
        auto card = ToolsTipsLayer::create();
        // The card becomes a child of the box, so it goes away with it.
        addChild(card);
        card->createLayerMenu(id, true);
    });
    return cell;
}

}  // namespace mora
