/*
 * Lists the matches of three cities and opens the replay of a chosen one. build() first copies the
 * matches from the store into matches_, one list per city, and then adds the rows to a single list
 * view in city order: a heading, followed by the city's matches or by one row for an empty city.
 * The order of these calls is the order on screen. A replay gets only the city and the match's
 * index and reads the match from the store itself.
 */
#include "src/game/family/family_War_Progress.h"

#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "native/store/GlobalData.h"
#include "src/game/family/family_War_Battle.h"

namespace mora {

namespace ui = engine::ui;

engine::RefPtr<family_War_Progress> family_War_Progress::create() {
    engine::RefPtr<family_War_Progress> layer(new family_War_Progress());
    layer->build();
    return layer;
}

void family_War_Progress::build() {
    const GlobalData* store = GlobalData::getInstance();
    for (int city = 1; city <= 3; ++city) {
        // The store is asked for one index after another until it returns null, so a list ends at
        // its first gap.
        for (int i = 0;; ++i) {
            const FamilyBattleMatch* m = city == 1   ? store->getFamilyBattleOne(i)
                                         : city == 2 ? store->getFamilyBattleTwo(i)
                                                     : store->getFamilyBattleThree(i);
            if (!m) break;
            // City n is kept at index n - 1, here and in the heading panels. The values are given
            // by position and must follow the order of Match's fields.
            matches_[static_cast<size_t>(city - 1)].push_back(
                {m->getTeamAFamilyId(), m->getTeamAFamilyName(), m->getTeamBFamilyId(),
                 m->getTeamBFamilyName(), m->getWinTeamId()});
        }
    }

    // The layout has to be loaded before any row is added, since each row looks up ListView_list
    // in it.
    loadLayout(kLayout);
    onClick("Close_Button", [this] { close(); });
    for (int city = 1; city <= 3; ++city) {
        addHeader(city);
        const auto& list = matches_[static_cast<size_t>(city - 1)];
        if (list.empty()) addEmptyCity();
        for (size_t i = 0; i < list.size(); ++i) addMatch(city, static_cast<int>(i), list[i]);
    }
}

void family_War_Progress::addHeader(int city) {
    auto row = ui::LayoutReader::load(kHeaderLayout);
    auto* main = seek<engine::Node>(row.get(), "Main_Panel");
    // Shows the panel that belongs to this city; the row layout is shared by all three headings.
    seek<engine::Node>(main, kHeaderPanels[static_cast<size_t>(city - 1)])->setVisible(true);
    row->setName("War_Header_" + std::to_string(city));
    seek<ui::ListView>("ListView_list")->pushBackCustomItem(row.get());
}

void family_War_Progress::addEmptyCity() {
    auto row = ui::LayoutReader::load(kRowLayout);
    auto* main = seek<engine::Node>(row.get(), "Main_Panel");
    // The row layout serves two purposes. Here the text takes the place of the match panel;
    // addMatch() leaves both as the layout has them.
    seek<engine::Node>(main, "Text_1")->setVisible(true);
    seek<engine::Node>(main, "Panel_2")->setVisible(false);
    seek<ui::ListView>("ListView_list")->pushBackCustomItem(row.get());
}

void family_War_Progress::addMatch(int city, int index, const Match& match) {
    auto row = ui::LayoutReader::load(kRowLayout);
    auto* main = seek<engine::Node>(row.get(), "Main_Panel");
    row->setName("War_Match_" + std::to_string(city) + "_" + std::to_string(index + 1));
    // Players see numbers from 1, while index counts from 0: the third match shows 3, and its
    // replay is opened with 2.
    seek<ui::TextAtlas>(main, "AtlasLabel_changci")->setString(std::to_string(index + 1));
    seek<ui::Text>(main, "Text_name1")->setString(match.teamAName);
    seek<ui::Text>(main, "Text_name2")->setString(match.teamBName);
    // At most one mark is shown. If the winner's id fits neither family, both stay hidden; if it
    // fits both, only the left one appears.
    const bool aWon = match.winId == match.teamAId;
    seek<engine::Node>(main, "Image_win1")->setVisible(aWon);
    seek<engine::Node>(main, "Image_win2")->setVisible(!aWon && match.winId == match.teamBId);
    // index and city are captured by value because the press comes long after this call has ended.
    // The replay is added over this screen, which stays open beneath it.
    seek<ui::Button>(main, "Button_apply1")
        ->addClickEventListener(
            [this, index, city](ui::Widget*) { addChild(family_War_Battle::create(index, city)); });
    seek<ui::ListView>("ListView_list")->pushBackCustomItem(row.get());
}

}  // namespace mora
