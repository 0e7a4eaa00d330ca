/*
 * Grows a soul in three ways, each with its own price: guide grade steps, levels gained from
 * blood, and the change into the next kind. A handler parses the arguments, runs its rule through
 * changeRole and answers from the resulting sheet; the rule also fills a Grown with a copy of the
 * finished soul. Upgrading and swallowing accept a soul from the bag or the worn list and share
 * answerGrowth, while raising accepts bag souls alone and builds its own answer. Each rule
 * finishes its checks before it spends anything.
 */
#include "server/game/soul/SoulGrowthFeature.h"

#include <algorithm>
#include <set>
#include <vector>

#include "server/ServerLog.h"
#include "server/game/GameConfig.h"
#include "server/game/RoleMerge.h"
#include "server/game/StoredJson.h"
#include "server/game/equip/EquipRules.h"
#include "server/game/role/RoleAttributes.h"
#include "server/game/role/RoleProgress.h"
#include "server/game/role/ToolsBag.h"
#include "server/game/soul/SoulBag.h"
#include "server/game/soul/SoulTables.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"

namespace mserver {
namespace {

using namespace ErrorCode;
using nlohmann::json;

using SoulBag::byServerId;
using SoulBag::kBag;
using SoulBag::kWorn;
// More copies than any raise takes: a longer list is refused before it is read.
constexpr size_t kMostCopies = 64;
// Keeps this feature's draws apart from the other features' of the same seed.
constexpr uint64_t kSeedMix = 0x3c6ef372fe94f82bULL;

// The soul of that server id in the bag or worn; null when the role has none.
json* findSoul(json& state, int64_t serverId, bool& worn) {
    // The bag is searched first, and worn is left as it was when neither list has the soul. The
    // result points into the list itself, so it holds only until that list gains or loses an
    // element.
    json& bag = EquipRules::list(state, kBag);
    if (auto it = byServerId(bag, serverId); it != bag.end()) {
        worn = false;
        return &*it;
    }
    json& wornList = EquipRules::list(state, kWorn);
    if (auto it = byServerId(wornList, serverId); it != wornList.end()) {
        worn = true;
        return &*it;
    }
    return nullptr;
}

// Brings a stored number into 0 to INT32_MAX, so that a negative or huge value cannot upset the
// sums made with it.
int64_t field(const json& soul, const char* key) {
    return std::clamp<int64_t>(StoredJson::integer(soul, key), 0, INT32_MAX);
}

// A missing value, or one that is not an array, is replaced by an empty array in the soul itself,
// so callers can append to the result at once.
json& propertyList(json& soul, const char* key) {
    if (!soul.contains(key) || !soul[key].is_array()) soul[key] = json::array();
    return soul[key];
}

std::set<int64_t> kindsIn(const json& list) {
    std::set<int64_t> kinds;
    for (const auto& p : list) kinds.insert(StoredJson::integer(p, "kind"));
    return kinds;
}

// The properties the raised soul's new kind holds more of: the spirit kinds it starts with
// that the soul lacks, and random kinds with a value that the soul lacks, drawn; the
// properties the soul had keep their values.
void addProperties(const SoulTables::Kind& kind, FightRandom& random, json& soul) {
    json& basic = propertyList(soul, "basic");
    std::set<int64_t> held = kindsIn(basic);
    // The size limit counts what the soul already has. With basicNum 3 and kinds 1 and 3 held,
    // kind 1 is skipped, kind 2 is added and the loop stops at three entries. Kind k has its value
    // at index k - 1, so kind.basic must hold at least basicNum values.
    for (int k = 1; k <= kind.basicNum && static_cast<int>(basic.size()) < kind.basicNum; ++k) {
        if (held.count(k)) continue;
        basic.push_back({{"kind", k}, {"value", kind.basic[static_cast<size_t>(k - 1)]}});
    }
    json& rand = propertyList(soul, "rand");
    held = kindsIn(rand);
    std::vector<int> open;
    // A kind whose value is 0 or less is never offered, nor is one the soul already holds.
    for (int k = 1; k <= static_cast<int>(kind.rand.size()); ++k)
        if (kind.rand[static_cast<size_t>(k - 1)] > 0 && !held.count(k)) open.push_back(k);
    // Draws without putting back: each pick leaves open, so no kind comes twice. With randNum 4,
    // two kinds held and three open, two are drawn. When open runs out first, the soul ends with
    // fewer than randNum, and the test on open keeps the range below from being empty.
    while (static_cast<int>(rand.size()) < kind.randNum && !open.empty()) {
        const auto at =
            static_cast<size_t>(random.between(0, static_cast<int64_t>(open.size()) - 1));
        const int k = open[at];
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(at));
        rand.push_back({{"kind", k}, {"value", kind.rand[static_cast<size_t>(k - 1)]}});
    }
}

}  // namespace

SoulGrowthFeature::SoulGrowthFeature(const GameContext& context)
    : GameFeature(context), random_(context.fightSeed ^ kSeedMix) {
    std::string error;
    // Without these tables the requests are still answered, but upgrade, swallow and raise each
    // refuse with eREC_DictNotFound as their first step.
    tables_ = SoulGrowthTables::load(context.configDir, error);
    if (!tables_)
        ServerLog::warn("the soul growth tables are unusable (" + error +
                        "); no soul can be upgraded, levelled or raised");
}

void SoulGrowthFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    router.add("soulUpgrade", Needs::Role, this, &SoulGrowthFeature::soulUpgrade);
    router.add("getSoulUpExp", Needs::Role, this, &SoulGrowthFeature::getSoulUpExp);
    // The same 109 as kRaiseCode, with which mergeSoul builds its answer; the number is written
    // out in both places, so a change to one needs the other.
    router.add("package:109", Needs::Role, this, &SoulGrowthFeature::mergeSoul);
}

const SoulTables* SoulGrowthFeature::souls() const {
    return ctx_.config.equipment().souls();
}

void SoulGrowthFeature::answerGrowth(const ConnectionPtr& connection, Answer& answer,
                                     const RoleSheet& sheet, const Grown& grown,
                                     const char* resultKind, const char* event) {
    const json merge = RoleMerge::between(sheet.before, sheet.record);
    // Gold is what a step costs; any other field is an attribute the soul moved.
    bool moved = false;
    for (const auto& item : merge.items()) moved = moved || item.key() != "gold";
    // Only the list that holds the soul is sent, as this growth leaves the other one unchanged.
    answer.change(grown.worn ? kWorn : kBag, sheet.state.at(grown.worn ? kWorn : kBag));
    answer.change(resultKind, grown.soul);
    // A state without tools yields an empty array here, where at() would throw.
    answer.change("tools", sheet.state.value("tools", json::array()));
    // Swallowing blood into a bag soul touches no field of the record, so the merge can be empty
    // and is then left out.
    if (!merge.empty()) answer.change("roleMerge", merge);
    answer.event(event);
    answer.event(grown.worn ? "Update_WearSoul" : "Update_Soul");
    if (grown.worn && moved) answer.event("Equip_AttributeChange");
    answer.event("Update_Tools");
    reply(connection, answer);
}

void SoulGrowthFeature::soulUpgrade(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    RoleSheet sheet;
    Grown grown;
    Answer answer(request.seq);
    const int code = changeRole(*connection, sheet, args.ok(), [&](json& record, json& state) {
        return upgrade(record, state, *serverId, grown);
    });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    answerGrowth(connection, answer, sheet, grown, "upgradeSoul", "Soul_Upgrade");
}

int SoulGrowthFeature::upgrade(json& record, json& state, int64_t serverId, Grown& out) {
    if (!tables_) return eREC_DictNotFound;
    json* soul = findSoul(state, serverId, out.worn);
    if (!soul) return eREC_SoulNotExist;
    const SoulGrowthTables::Raise* kind = tables_->raise(StoredJson::integer(*soul, "soulId"));
    if (!kind) return eREC_SoulUnknown;
    const int64_t soulGrade = field(*soul, "soulGrade");
    if (soulGrade >= SoulGrowthTables::kTopSoulGrade) return eREC_SoulGradeTop;
    // The step is found by the kind's own grade and the soul's present guide grade: a soul at 0
    // pays for step 0 and comes out at 1.
    const SoulGrowthTables::Step* step = tables_->step(kind->grade, soulGrade);
    if (!step) return eREC_DictDataError;
    if (ToolsBag::quantity(state, step->materialId) < step->materials ||
        ToolsBag::quantity(state, SoulGrowthTables::kSoulDrug) < step->drugs) {
        return eREC_ItemNotEnough;
    }
    if (StoredJson::integer(record, "gold") < step->money) return eREC_NotEnoughGold;
    // Payment starts here, past the last refusal, with both materials and the gold already known
    // to suffice.
    ToolsBag::spend(state, step->materialId, step->materials);
    ToolsBag::spend(state, SoulGrowthTables::kSoulDrug, step->drugs);
    RoleProgress::addCount(record, "gold", -step->money);
    (*soul)["soulGrade"] = soulGrade + 1;
    // Copied after the new grade is written, so the answer shows the soul as it now is.
    out.soul = *soul;
    // A bag soul skips this: its growth does not move the role's attributes until it is worn.
    if (out.worn) RoleAttributes::recompute(record, state, ctx_.config.equipment());
    return 0;
}

void SoulGrowthFeature::getSoulUpExp(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto serverId = args.integer("serverId", 1, INT32_MAX);
    auto once = args.boolean("state");
    RoleSheet sheet;
    Grown grown;
    Answer answer(request.seq);
    const int code = changeRole(*connection, sheet, args.ok(), [&](json& record, json& state) {
        return swallow(record, state, *serverId, *once, grown);
    });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    answerGrowth(connection, answer, sheet, grown, "levelUpSoul", "Soul_LevelUp");
}

int SoulGrowthFeature::swallow(json& record, json& state, int64_t serverId, bool once, Grown& out) {
    if (!tables_) return eREC_DictNotFound;
    json* soul = findSoul(state, serverId, out.worn);
    if (!soul) return eREC_SoulNotExist;
    const SoulGrowthTables::Raise* kind = tables_->raise(StoredJson::integer(*soul, "soulId"));
    if (!kind) return eREC_SoulUnknown;
    int64_t level = field(*soul, "level");
    int64_t exp = field(*soul, "exp");
    // A level the table has no need for is as far as a soul goes.
    int64_t need = tables_->levelExp(level + 1);
    if (level >= kind->levelLimit || need <= 0) return eREC_SoulLevelTop;
    const int64_t held = ToolsBag::quantity(state, tables_->bloodId());
    if (held <= 0) return eREC_SoulNoBlood;
    const int64_t perBlood = tables_->bloodExp();
    // Rounds up to the blood that completes the level. With need 100, exp 30 and 20 per blood, (70
    // + 19) / 20 = 4, which brings exp to 110. The minimum of 1 covers a stored exp that already
    // reaches the need, where the quotient would be 0 or less. The division requires perBlood to
    // be above 0.
    const int64_t wanted = std::max<int64_t>(1, (need - exp + perBlood - 1) / perBlood);
    // The stack may fall short of what is wanted: in the example above, 3 blood held gives exp 90,
    // and the level stays while the exp is kept.
    const int64_t blood = once ? 1 : std::min(held, wanted);
    ToolsBag::spend(state, tables_->bloodId(), blood);
    exp += blood * perBlood;
    // A single swallow can cross several levels when the exp covers them. At level 4 with exp 250
    // and needs of 100 and then 120, the soul passes level 5 with 150 left and reaches level 6
    // with 30, which counts towards level 7. need is fetched anew for each level, and a need of 0
    // or less ends the climb.
    while (level < kind->levelLimit && need > 0 && exp >= need) {
        exp -= need;
        ++level;
        need = tables_->levelExp(level + 1);
    }
    // At the top nothing is gathered towards a level the tier does not have.
    if (level >= kind->levelLimit || need <= 0) exp = 0;
    (*soul)["level"] = level;
    (*soul)["exp"] = std::min<int64_t>(exp, INT32_MAX);
    (*soul)["blood"] = std::min<int64_t>(field(*soul, "blood") + blood, INT32_MAX);
    out.soul = *soul;
    // Follows the writes to level and exp, because the attributes are worked out from the soul as
    // it stands in the state.
    if (out.worn) RoleAttributes::recompute(record, state, ctx_.config.equipment());
    return 0;
}

void SoulGrowthFeature::mergeSoul(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto askedRole = args.integer("role_id", 1, INT64_MAX);
    auto serverId = args.integer("sn", 1, INT32_MAX);
    const auto list = request.args.find("soul_sn_list");
    // A missing list, or a value that is not an array, counts as 0 and is refused through argsOk
    // below.
    const size_t listed = list != request.args.end() && list->is_array() ? list->size() : 0;
    auto copies =
        listed <= kMostCopies ? args.integers("soul_sn_list", listed, 1, INT32_MAX) : std::nullopt;
    Answer answer(request.seq, kRaiseCode);
    // The role named in the package must be the one this connection plays. The order matters:
    // args.ok() and copies are tested before askedRole is dereferenced.
    const bool argsOk = args.ok() && copies && listed > 0 && *askedRole == connection->roleId;
    RoleSheet sheet;
    Grown grown;
    const int code = changeRole(*connection, sheet, argsOk, [&](json& record, json& state) {
        return raise(record, state, *serverId, *copies, grown);
    });
    if (code) {
        reply(connection, answer.error(code));
        return;
    }
    // A raise changes only the bag and the record, so neither the tools nor the worn souls are
    // sent.
    answer.change(kBag, sheet.state.at(kBag));
    answer.change("roleMerge", RoleMerge::between(sheet.before, sheet.record));
    answer.event("Soul_Raising").event("Update_Soul");
    reply(connection, answer);
}

int SoulGrowthFeature::raise(json& record, json& state, int64_t serverId,
                             const std::vector<int64_t>& copies, Grown& out) {
    if (!tables_) return eREC_DictNotFound;
    json& bag = EquipRules::list(state, kBag);
    auto soul = byServerId(bag, serverId);
    // Only the bag is searched, so a worn soul has to be taken off before it can be raised.
    if (soul == bag.end()) return SoulBag::notInBag(state, serverId);
    const int64_t soulId = StoredJson::integer(*soul, "soulId");
    const SoulGrowthTables::Raise* kind = tables_->raise(soulId);
    if (!kind) return eREC_SoulUnknown;
    if (kind->nextId == 0) return eREC_SoulTierTop;
    const SoulTables* kinds = souls();
    // The next kind's property counts and values come from a different table than the raise row,
    // so a row that names a kind unknown there is refused before anything is paid.
    const SoulTables::Kind* next = kinds ? kinds->kind(kind->nextId) : nullptr;
    if (!next) return eREC_DictDataError;

    // Exactly the row's count of distinct fresh copies of the kind, never the soul itself.
    if (static_cast<int64_t>(copies.size()) != kind->cost) return eREC_SoulCopiesWrong;
    std::set<int64_t> taken;
    for (int64_t id : copies) {
        auto copy = byServerId(bag, id);
        // The test for end() must stand before the reads of *copy, which || then skips. A repeated
        // id fails at the insert: with a cost of 2, the list 8, 8 has the right length but is
        // refused at the second 8.
        if (id == serverId || !taken.insert(id).second || copy == bag.end() ||
            StoredJson::integer(*copy, "soulId") != soulId ||
            StoredJson::integer(*copy, "level") != 0 ||
            StoredJson::integer(*copy, "soulGrade") != 0) {
            return eREC_SoulCopiesWrong;
        }
    }
    if (StoredJson::integer(record, "gold") < kind->money) return eREC_NotEnoughGold;
    RoleProgress::addCount(record, "gold", -kind->money);

    (*soul)["soulId"] = kind->nextId;
    addProperties(*next, random_, *soul);
    out.soul = *soul;
    // Comes last because removing elements invalidates soul. The copies go in one pass by server
    // id, and the raised soul stays, as its own id was never let into taken.
    bag.erase(std::remove_if(bag.begin(), bag.end(),
                             [&](const json& s) {
                                 return taken.count(StoredJson::integer(s, "serverId")) > 0;
                             }),
              bag.end());
    return 0;
}

}  // namespace mserver
