// The battle record arrives from the server as JSON. Any text must read without a crash;
// a record that reads must answer every index inside its counts and nothing outside them,
// and its fighters' names must show whole in the sentences that name them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "native/battle/BattleRecord.h"
#include "native/net/WireAnswer.h"
#include "native/store/JsonRead.h"
#include "src/game/battle/BattleMarkup.h"

namespace {

void walk(const mora::BattleRecord& r) {
    const int rounds = r.getBattleRoundNumber();
    for (int round = -1; round <= rounds; ++round) {
        const int attacks = r.getBattleAttackNumber(round);
        if ((round < 0 || round == rounds) && attacks != 0) std::abort();
        for (int attack = -1; attack <= attacks; ++attack) {
            const int actions = r.getBattleActionNumber(round, attack);
            if ((attack < 0 || attack == attacks) && actions != 0) std::abort();
            for (int action = -1; action <= actions; ++action) {
                const bool inside = action >= 0 && action < actions;
                if ((r.getAction(round, attack, action) != nullptr) != inside) std::abort();
            }
        }
    }
    for (int i = 0; i < r.getBattleResultEquipListCount(); ++i)
        if (!r.getFallEquipItem(i)) std::abort();
    for (int i = 0; i < r.getBattleResultItemListCount(); ++i)
        if (!r.getFallToolsItem(i)) std::abort();
    if (r.getFallEquipItem(-1) || r.getSoldEquipItem(r.getBattleResultSoldEquipListCount()))
        std::abort();

    for (int i = -1; i <= r.getBattleRoleNumber(); ++i) {
        const std::string& name = r.getBattleRoleName(i);
        const int team = r.getBattleRoleTeam(i);
        if (team != 0 && team != 1) std::abort();
        const auto sentence =
            mora::BattleMarkup::format(
                "%s遇见了%s", {"{a=[你]}", "{d=[" + mora::BattleMarkup::literal(name) + "]}"})
                .scan(engine::Color3B());
        if (sentence.size() != 5 || sentence[3].text != name) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (mora::JsonRead::nestingDepth(text) > mora::WireAnswer::kMaxDepth) return 0;
    const mora::Json value = mora::Json::parse(text, nullptr, false);
    if (value.is_discarded()) return 0;
    if (auto record = mora::BattleRecord::fromJson(value, nullptr)) walk(*record);
    return 0;
}
