/*
 * Asks for confirmation before a family is registered for a city and shows that city's salary.
 * create() returns an empty layer; createLayerMenu() must follow to load the layout and bind the
 * buttons to a city.
 */
#include "src/game/family/Family_War_Tip.h"

#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/AwardString.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {

engine::RefPtr<Family_War_Tip> Family_War_Tip::create() {
    return engine::RefPtr<Family_War_Tip>(new Family_War_Tip());
}

void Family_War_Tip::createLayerMenu(int city) {
    loadLayout(kLayout);
    // Cities count from 1 and the table's rows from 0, so city 3 reads row 2. Without a row the
    // line is blank.
    const FamilyCityData* row = GlobalData::getInstance()->getFamilyCityDataInXml(city - 1);
    seek<engine::ui::Text>("Text_2_0")->setString(row ? salaryLine(row->getGongzi()) : "");
    onClick("Close_Button", [this] { close(); });
    onClick("Cancel_Button", [this] { close(); });
    onClick("Enter_Button", [this, city] {
        // The tip closes right after this, without waiting for an answer and even if there is no
        // handler.
        if (FamilyDataHandler* family = familyHandler.get()) family->requestApplyFamilyBattle(city);
        close();
    });
}

std::string Family_War_Tip::salaryLine(std::string_view gongzi) {
    std::string line;
    const GlobalData* store = GlobalData::getInstance();
    forEachAwardEntry(gongzi, [&](const AwardEntry& e) {
        std::string name;
        if (e.type == ItemType::Tools) {
            if (const ToolsItem* tools = store->getToolsItemInXml(e.id)) name = tools->getName();
        } else if (e.type == ItemType::Special && e.id == 1) {
            name = "元宝";
        }
        // An empty name marks an entry to leave out. A named one with count 5 adds the name, " X
        // 5" and a blank, so a filled line ends in a blank.
        if (!name.empty()) line += name + " X " + std::to_string(e.count) + " ";
    });
    return line;
}

}  // namespace mora
