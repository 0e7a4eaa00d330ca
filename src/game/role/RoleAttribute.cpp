/*
 * Works out how far each role attribute moved between two records and words the result as a tip.
 * One table ties a key to the displayed name, the RoleData getter and the unit rules, so a new row
 * is enough to give an attribute its tip. A caller walks RoleBaseAttribute, gets the raw
 * difference from change, skips 0 and passes the rest to changeText.
 */
#include "src/game/role/RoleAttribute.h"

#include "native/role/RoleData.h"
#include "src/Formatted.h"

namespace mora {
namespace {

// Fields left out of a row keep their defaults, divisor 1 and no percentage. A rise of 250
// therefore reads "+250" for Crit and "+2.5%" for CritDam. The divisor serves getFunc alone and
// has no part in the tip.
std::map<std::string, RoleAttribute::Entry> table() {
    using R = RoleData;
    return {
        {"Hp", {"血量", &R::getHp}},
        {"Mp", {"魔法值", &R::getMp}},
        {"PAttack_min", {"最小物攻", &R::getPAttack_min}},
        {"PAttack_max", {"最大物攻", &R::getPAttack_max}},
        {"MAttack_min", {"最小魔攻", &R::getMAttack_min}},
        {"MAttack_max", {"最大魔攻", &R::getMAttack_max}},
        {"TAttack_min", {"最小道攻", &R::getTAttack_min}},
        {"TAttack_max", {"最大道攻", &R::getTAttack_max}},
        {"PDefence_min", {"最小物防", &R::getPDefence_min}},
        {"PDefence_max", {"最大物防", &R::getPDefence_max}},
        {"MDefence_min", {"最小魔防", &R::getMDefence_min}},
        {"MDefence_max", {"最大魔防", &R::getMDefence_max}},
        {"TDefence_min", {"最小道防", &R::getTDefence_min}},
        {"TDefence_max", {"最大道防", &R::getTDefence_max}},
        {"Luck", {"幸运", &R::getLuck}},
        {"Accuracy", {"准确", &R::getAccuracy}},
        {"Dodge", {"闪避", &R::getDodge}},
        // The critical rate floats its raw difference in hundredths, without "%", as it
        // always has; its damage floats in percent.
        {"Crit", {"暴击", &R::getCrit}},
        {"CritDam", {"暴击伤害", &R::getCritDam, 1, true}},
        {"Vertigo", {"眩晕", &R::getVertigo, 100, true}},
        {"Manaprevent", {"护体", &R::getManaprevent, 100, true}},
        {"Reincarnate", {"重生", &R::getReincarnate, 100, true}},
        {"Drainlife", {"吸血", &R::getDrainlife, 100, true}},
        {"Honor", {"荣耀值", &R::getHonor}},
        {"Kill", {"杀戮值", &R::getKill}},
    };
}

}  // namespace

double RoleAttribute::Entry::getFunc(const RoleData& role) const {
    // Converted before the division, so the fraction survives: a stored Vertigo of 250 comes out
    // as 2.5.
    return static_cast<double>((role.*stored)()) / divisor;
}

RoleAttribute::RoleAttribute() : RoleBaseAttribute(table()) {}

RoleAttribute& RoleAttribute::getInstance() {
    static RoleAttribute instance;
    return instance;
}

long long RoleAttribute::change(const Entry& entry, const RoleData& before, const RoleData& after) {
    // Widening the first value makes the whole subtraction long long, so two int values far apart
    // cannot overflow.
    return static_cast<long long>((after.*entry.stored)()) - (before.*entry.stored)();
}

std::string RoleAttribute::changeText(const Entry& entry, long long change) {
    // From the whole-number difference, so a rise of 150 reads 1.5 and never 1.4999.
    const double shown =
        entry.tipInPercent ? static_cast<double>(change) / 100 : static_cast<double>(change);
    std::string text(entry.name);
    // A fall brings its own minus sign from the number format, so it gets just the space: -30 for
    // Hp gives "血量 -30".
    text += change > 0 ? " +" : " ";
    text += formatted("%.14g", shown);
    if (entry.tipInPercent) text += "%";
    return text;
}

}  // namespace mora
