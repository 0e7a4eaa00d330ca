/*
 * Turns a finished fight into one JSON object with three parts: the fighters, the rounds as nested
 * arrays (round, attack, action), and the result with its rewards. Everything comes from the two
 * arguments, and fighters, rounds, attacks and actions keep the order they have in the record.
 */
#include "server/game/fight/BattleRecordWriter.h"

namespace mserver {

using nlohmann::json;

json BattleRecordWriter::write(const FightRecord& record, const Result& result) {
    // json::array() matters because a default json is null: a record without fighters still gives
    // [].
    json fighters = json::array();
    for (const auto& f : record.fighters) {
        fighters.push_back({{"team", f.team},
                            {"pos", f.pos},
                            {"name", f.name},
                            {"level", f.level},
                            {"hp", f.hp},
                            {"mp", f.mp},
                            {"type", f.type},
                            {"occupation", f.occupation},
                            {"sex", f.sex},
                            {"tag", f.tag}});
    }
    json rounds = json::array();
    for (const auto& round : record.rounds) {
        json attacks = json::array();
        for (const auto& attack : round) {
            json actions = json::array();
            for (const auto& a : attack) {
                // The kind goes out as its enumerator's number, so changing those values changes
                // the output.
                actions.push_back({{"atkTeam", a.atkTeam},
                                   {"destTeam", a.destTeam},
                                   {"atker", a.atker},
                                   {"dest", a.dest},
                                   {"type", static_cast<int>(a.kind)},
                                   {"skill", a.skill},
                                   {"passive", a.passive},
                                   {"value", a.value}});
            }
            attacks.push_back(std::move(actions));
        }
        rounds.push_back(std::move(attacks));
    }
    json tools = json::array();
    json equips = json::array();
    json sold = json::array();
    // Without loot the three arrays stay empty, and their keys are written all the same.
    if (result.loot) {
        for (const auto& [id, count] : result.loot->tools) {
            tools.push_back({{"toolsId", id}, {"quantity", count}});
        }
        equips = result.loot->kept;
        sold = result.loot->sold;
    }
    // The arrays can be moved because they are locals with no later use. isUpLevel is written as 1
    // or 0, not as true or false.
    return {{"fighters", std::move(fighters)},
            {"rounds", std::move(rounds)},
            {"result",
             {{"winTeam", record.winTeam},
              {"isUpLevel", result.levelled ? 1 : 0},
              {"exp", result.exp},
              {"gold", result.gold},
              {"equips", std::move(equips)},
              {"sold", std::move(sold)},
              {"tools", std::move(tools)}}}};
}

}  // namespace mserver
