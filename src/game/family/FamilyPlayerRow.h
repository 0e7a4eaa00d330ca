#pragma once
// A row of the applicant review or of the member list: the player's portrait (a press opens
// the view of another player), class badge, name, level, VIP level, fight power and online
// text. The row is as wide as its list and lets touches through, so the list scrolls under
// a drag.
#include <string>

#include "engine/core/Node.h"
#include "src/game/family/FamilyEntry.h"

namespace engine::ui {
class ListView;
}

namespace mora {

class FamilyPlayerRow {
public:
    static constexpr float kRowHeight = 130;

    struct Shown {
        int id = 0;
        std::string name;
        int level = 0;
        int vipLevel = 0;
        int fightPower = 0;
        int occupation = 0;
        int sex = 0;
        std::string offlineTime;
    };
    template <class Entry>
    static Shown of(const Entry& e) {
        return {e.id,         e.name,       e.level, e.vipLevel,
                e.fightPower, e.occupation, e.sex,   e.offlineTime};
    }

    // A row of that layout for the list, filled with what both lists show.
    static engine::RefPtr<engine::Node> make(const char* layout, engine::ui::ListView* list,
                                             const Shown& who);
    // The read-only view of another player; the own portrait opens nothing.
    // from: the tapped head; the view goes onto the list screen that holds it.
    static void openPlayerView(int roleId, engine::Node* from);
};

}  // namespace mora
