/*
 * Writes one role record into the widgets of a layout. bind looks the widgets up once and keeps
 * their pointers, and fill overwrites them from the record as often as it is called. bind must
 * come first, since fill and hideFigure use the pointers without a check. The attribute labels
 * live in a map under their widget names, so the names in the lists below and those in fill have
 * to match.
 */
#include "src/game/role/RolePanel.h"

#include "engine/render/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/WidgetLookup.h"
#include "native/role/RoleData.h"
#include "src/Formatted.h"
#include "src/ImageName.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// A label that fill writes must stand in one of these lists or be bound by name in bind. Otherwise
// the map's operator[] would add a null pointer for it, and the write would go through that
// pointer.
constexpr const char* kRangeLabels[] = {"PDefence_Label", "MDefence_Label", "TDefence_Label",
                                        "Attack_Label"};
constexpr const char* kCountLabels[] = {"Luck_Label", "Accuracy_Label", "Dodge_Label",
                                        "Honor_Label", "Kill_Label"};
constexpr const char* kRateLabels[] = {"Vertigo_Label",   "Reincarnate_Label", "Manaprevent_Label",
                                       "Drainlife_Label", "Crit_Label",        "CritDam_Label"};

std::string range(int low, int high) {
    return formatted("%d-%d", low, high);
}

// The record stores rates in hundredths of a percent: 1250 gives "12.5%" and 1234 gives "12.3%".
// Dividing by 100.0 and not by 100 keeps the decimal.
std::string rate(int stored) {
    return formatted("%.1f%%", stored / 100.0);
}

// A record of another player may carry a class or sex the tables lack: its frames are the
// first class's, never none.
std::string titleFrame(int job) {
    // The argument of value_or is worked out even when the class is found, so class 1 must have an
    // entry for any call to work.
    return getJobTitleName(job).value_or(*getJobTitleName(1));
}

// Falls back in two steps and keeps the sex as long as it can: class 9 with sex 1 tries (9, 1),
// then (1, 1), then (1, 0). The last pair must exist whenever the first try fails.
std::string figureFrame(int job, int sex) {
    if (auto frame = getPlayerImageName(job, sex)) return *frame;
    return getPlayerImageName(1, sex).value_or(*getPlayerImageName(1, 0));
}

}  // namespace

void RolePanel::bind(engine::Node* root) {
    // The header widgets are sought below the equipment panel and the attribute labels below the
    // scroll view, so a widget moved between the two in the layout would no longer be found here.
    auto* panel = ui::seek<engine::Node>(root, "Panel_Equip");
    jobTitle_ = ui::seek<engine::Sprite>(panel, "Job_Title");
    roleSprite_ = ui::seek<engine::Sprite>(panel, "Role_Sprite");
    nameLabel_ = ui::seek<ui::Text>(panel, "Name_Label");
    powerLabel_ = ui::seek<ui::TextAtlas>(panel, "Power_Label");
    levelLabel_ = ui::seek<ui::Text>(panel, "Level_Label");
    auto* attributes = ui::seek<ui::ScrollView>(root, "Attr_ScrollView");
    attackTitle_ = ui::seek<engine::Sprite>(attributes, "Attack_Title");
    for (const char* name : {"Hp_Label", "Mp_Label"})
        labels_[name] = ui::seek<ui::Text>(attributes, name);
    for (const char* name : kRangeLabels) labels_[name] = ui::seek<ui::Text>(attributes, name);
    for (const char* name : kCountLabels) labels_[name] = ui::seek<ui::Text>(attributes, name);
    for (const char* name : kRateLabels) labels_[name] = ui::seek<ui::Text>(attributes, name);
}

// Touches just the title and the figure; the texts keep what they had. The next fill makes both
// visible again.
void RolePanel::hideFigure() {
    jobTitle_->setVisible(false);
    roleSprite_->setVisible(false);
}

void RolePanel::fill(const RoleData& role) {
    jobTitle_->setSpriteFrame(titleFrame(role.getOccupation()));
    jobTitle_->setVisible(true);
    roleSprite_->setSpriteFrame(figureFrame(role.getOccupation(), role.getSex()));
    // Set on each fill and not just for sex 0, so a panel filled again for the other sex loses the
    // mirroring.
    roleSprite_->setFlippedX(role.getSex() == 0);
    roleSprite_->setVisible(true);
    nameLabel_->setString(role.getName());
    powerLabel_->setString(formatted("%d", role.getPower()));
    levelLabel_->setString(formatted("%d级", role.getLevel()));

    // The pane shows the life and mana as full, both sides the same value.
    labels_["Hp_Label"]->setString(formatted("%d/%d", role.getHp(), role.getHp()));
    labels_["Mp_Label"]->setString(formatted("%d/%d", role.getMp(), role.getMp()));
    // Pairs a class with its title picture and the two getters of its kind of attack, so one label
    // serves the three classes.
    struct Attack {
        int job;
        const char* title;
        int (RoleData::*low)() const;
        int (RoleData::*high)() const;
    };
    constexpr Attack kAttacks[] = {
        {1, "role_pattack_title.png", &RoleData::getPAttack_min, &RoleData::getPAttack_max},
        {2, "role_mattack_title.png", &RoleData::getMAttack_min, &RoleData::getMAttack_max},
        {3, "role_tattack_title.png", &RoleData::getTAttack_min, &RoleData::getTAttack_max},
    };
    for (const Attack& attack : kAttacks) {
        // A record of class 2 with magic attack 30 to 45 gets the second title and "30-45"; its
        // other attack values are not shown.
        if (attack.job != role.getOccupation()) continue;
        attackTitle_->setSpriteFrame(attack.title);
        labels_["Attack_Label"]->setString(range((role.*attack.low)(), (role.*attack.high)()));
    }
    // Unlike the attack, all three defences are shown whatever the class.
    labels_["PDefence_Label"]->setString(range(role.getPDefence_min(), role.getPDefence_max()));
    labels_["MDefence_Label"]->setString(range(role.getMDefence_min(), role.getMDefence_max()));
    labels_["TDefence_Label"]->setString(range(role.getTDefence_min(), role.getTDefence_max()));
    labels_["Luck_Label"]->setString(formatted("%d", role.getLuck()));
    labels_["Accuracy_Label"]->setString(formatted("%d", role.getAccuracy()));
    labels_["Dodge_Label"]->setString(formatted("%d", role.getDodge()));
    labels_["Honor_Label"]->setString(formatted("%d", role.getHonor()));
    labels_["Kill_Label"]->setString(formatted("%d", role.getKill()));
    labels_["Vertigo_Label"]->setString(rate(role.getVertigo()));
    labels_["Reincarnate_Label"]->setString(rate(role.getReincarnate()));
    labels_["Manaprevent_Label"]->setString(rate(role.getManaprevent()));
    labels_["Drainlife_Label"]->setString(rate(role.getDrainlife()));
    // Shown as a percentage here, while the floating tip gives the raw difference: a rise of 150
    // adds 1.5% to this label and floats as "+150".
    labels_["Crit_Label"]->setString(rate(role.getCrit()));
    labels_["CritDam_Label"]->setString(rate(role.getCritDam()));
}

}  // namespace mora
