/*
 * Raises learned skills with drugs and sets the battle order. Both methods check the request
 * first, work on JSON parsed from the role's record and state, and put the new state into the
 * RoleRow as their last step before filling the answer, so a refusal leaves the role as it was.
 * They return true when the caller has to save. The helpers hand out references and pointers into
 * the parsed state, so writing through them changes what is stored. The battle order names skills
 * by the id of their level, which is why a rise has to update it too.
 */
#include "server/game/skill/SkillRules.h"

#include <algorithm>
#include <climits>

#include "server/game/GameConfig.h"
#include "server/game/StoredJson.h"
#include "server/net/ArgReader.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

constexpr auto intOf = StoredJson::integer;

// Creates the list if it is missing and replaces a value that is not an array, so even a lookup
// can add an empty list to the state.
json& listOf(json& state, const char* key) {
    json& list = state[key];
    if (!list.is_array()) list = json::array();
    return list;
}

// Matches the exact id, that is, the level the role has now and not its whole line. The pointer
// holds as long as the skill list gets no entries added or removed.
json* learnedSkill(json& state, int skillId) {
    for (auto& skill : listOf(state, "skillList")) {
        if (intOf(skill, "skillId") == skillId) return &skill;
    }
    return nullptr;
}

// Reads the first stack of the id; a missing stack or a negative quantity counts as 0.
int64_t heldTools(json& state, int toolsId) {
    for (const auto& stack : listOf(state, "tools")) {
        if (intOf(stack, "toolsId") == toolsId)
            return std::max<int64_t>(intOf(stack, "quantity"), 0);
    }
    return 0;
}

// Takes count from the stack (which the caller checked holds enough); an empty stack goes.
void spendTools(json& state, int toolsId, int64_t count) {
    json& stacks = listOf(state, "tools");
    for (size_t i = 0; i < stacks.size(); ++i) {
        if (intOf(stacks[i], "toolsId") != toolsId) continue;
        const int64_t left = intOf(stacks[i], "quantity") - count;
        if (left > 0) {
            stacks[i]["quantity"] = left;
        } else {
            // Erasing shifts the later stacks down, which does no harm because the loop ends here.
            stacks.erase(i);
        }
        return;
    }
}

}  // namespace

// Raises a skill by one of two ways: skill drugs add proficiency and may carry it over several
// levels, or one advancement drug lifts a full level to the next. The client does not choose; the
// skill's stored proficiency and the role's level do.
bool SkillRules::upSkillLevel(const Request& request, RoleRow& role, Answer& answer) const {
    ArgReader args(request.args);
    auto drugs = args.integer("drugs", 1, 10);
    auto skillId = args.integer("skillId", 1, INT32_MAX);
    // The range lets 1 to 10 through, but drugs are used singly or by ten.
    if (!args.ok() || (*drugs != 1 && *drugs != 10)) {
        answer.error(eREC_InvalidParameter);
        return false;
    }
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    const GameConfig::SkillLevel* row = config_.skillLevel(static_cast<int>(*skillId));
    // An id that is not in the table and a skill of another occupation get the same answer.
    if (!row || row->occupation != intOf(record, "occupation")) {
        answer.error(eREC_InvalidParameter);
        return false;
    }
    // Only the current level of a learned line can rise; lines are learned with the role's
    // level.
    json* learned = learnedSkill(state, row->id);
    // The levels of a line have consecutive ids. The next id may already belong to another line,
    // so line and level are compared too, and the last level of a line gives nullptr.
    auto nextOf = [&](const GameConfig::SkillLevel& level) {
        const GameConfig::SkillLevel* next = config_.skillLevel(level.id + 1);
        return next && next->line == level.line && next->level == level.level + 1 ? next : nullptr;
    };
    const GameConfig::SkillLevel* next = nextOf(*row);
    if (!learned || !next) {
        answer.error(eREC_SkillCannotRise);
        return false;
    }
    const int64_t roleLevel = intOf(record, "level");
    int64_t exp = std::max<int64_t>(intOf(*learned, "exp"), 0);
    const GameConfig::SkillLevel* current = row;
    int spentDrug = kSkillDrug;

    // Drugs cannot move a full level whose next one is the top level or needs a higher role level.
    // Since the role level is checked first inside, what gets past that check is the step to the
    // top level.
    if (exp >= row->requiredExp && (next->level == kTopLevel || roleLevel < next->roleLevel)) {
        // A full level that only the advancement drug or a higher role level moves on.
        if (roleLevel < next->roleLevel) {
            answer.error(eREC_NotEnoughLevel);
            return false;
        }
        if (heldTools(state, kAdvancedDrug) < 1) {
            answer.error(eREC_ItemNotEnough);
            return false;
        }
        // Takes one advancement drug, whatever number the request gave. learned stays valid,
        // because the tools are a different list from the skills.
        spendTools(state, kAdvancedDrug, 1);
        spentDrug = kAdvancedDrug;
        current = next;
        exp = 0;
    } else {
        if (heldTools(state, kSkillDrug) < *drugs) {
            answer.error(eREC_ItemNotEnough);
            return false;
        }
        spendTools(state, kSkillDrug, *drugs);
        exp += *drugs * kProficiencyPerDrug;
        // Climbs as long as the proficiency covers the current level, paying for each on the way.
        // With 250 gained and levels that need 100 and 120, it goes 250 - 100 = 150, then 150 -
        // 120 = 30, two levels up with 30 left.
        for (const GameConfig::SkillLevel* up = nextOf(*current); exp >= current->requiredExp;
             up = nextOf(*current)) {
            // The climb stops on a full level and the surplus is lost. The next request then finds
            // exp equal to requiredExp and takes the branch above.
            if (!up || up->level == kTopLevel || roleLevel < up->roleLevel) {
                exp = current->requiredExp;
                break;
            }
            exp -= current->requiredExp;
            current = up;
        }
    }
    exp = std::min<int64_t>(exp, INT32_MAX);

    (*learned)["skillId"] = current->id;
    (*learned)["exp"] = exp;
    bool orderChanged = false;
    // The old id is no longer learned after a rise, so each battle slot with a skill of this line
    // moves to the new id. If the level stayed the same, the order cannot have changed.
    if (current->id != row->id) {
        for (auto& id : listOf(state, "settingSkills")) {
            // The range is tested before the cast, so a stored number beyond 32 bits cannot turn
            // into some other skill's id. Empty slots hold 0 and are passed over.
            const auto* slot =
                id.is_number_integer() && id.get<int64_t>() > 0 && id.get<int64_t>() <= INT32_MAX
                    ? config_.skillLevel(static_cast<int>(id.get<int64_t>()))
                    : nullptr;
            if (slot && slot->line == current->line) {
                id = current->id;
                orderChanged = true;
            }
        }
    }
    role.state = state.dump();

    answer.change("upgradedSkill", {{"skillId", current->id}, {"exp", exp}});
    // A stack that was used up has been erased and is reported with quantity 0, which tells the
    // client that it is gone.
    answer.change(
        "toolsMerge",
        json::array({{{"toolsId", spentDrug}, {"quantity", heldTools(state, spentDrug)}}}));
    if (orderChanged) answer.change("settingSkills", state["settingSkills"]);
    answer.event("Skill_Up");
    return true;
}

// Replaces the whole battle order with exactly four slots. 0 leaves a slot empty and may repeat,
// while any other id must be an active skill of the role's occupation, learned at exactly that
// level and used once.
bool SkillRules::setSkillUse(const Request& request, RoleRow& role, Answer& answer) const {
    auto it = request.args.find("skillIds");
    if (it == request.args.end() || !it->is_array() || it->size() != 4) {
        answer.error(eREC_InvalidParameter);
        return false;
    }
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    const int64_t occupation = intOf(record, "occupation");
    std::vector<int> ids;
    for (const auto& id : *it) {
        if (!id.is_number_integer() || id.get<int64_t>() < 0 || id.get<int64_t>() > INT32_MAX) {
            answer.error(eREC_InvalidParameter);
            return false;
        }
        const int skillId = static_cast<int>(id.get<int64_t>());
        if (skillId != 0) {
            const auto* row = config_.skillLevel(skillId);
            const bool usable = row && row->active && row->occupation == occupation &&
                                learnedSkill(state, skillId) &&
                                std::find(ids.begin(), ids.end(), skillId) == ids.end();
            if (!usable) {
                answer.error(eREC_InvalidParameter);
                return false;
            }
        }
        ids.push_back(skillId);
    }
    // Reached once all four slots have passed, so one bad id rejects the order as a whole.
    state["settingSkills"] = ids;
    role.state = state.dump();
    answer.change("settingSkills", ids);
    answer.event("Skill_Use");
    return true;
}

}  // namespace mserver
