#include "native/store/StoreChanges.h"

#include <cmath>
#include <map>

#include "engine/core/Director.h"
#include "native/sdk/SdkApi.h"
#include "native/store/GlobalData.h"

namespace mora {
namespace {

using Reader = bool (*)(Json& value, StoreChanges::Change& out);

template <class T, class Make>
bool readList(const Json& value, Make make, std::vector<engine::RefPtr<T>>& out) {
    if (!value.is_array()) return false;
    for (const auto& e : value) {
        auto item = make(e);
        if (!item) return false;
        out.push_back(item);
    }
    return true;
}

// Wire pieces are validated without the tables; the records are built again against the
// tables of the store that receives them.
engine::RefPtr<EquipItem> equipFrom(const Json& e, ConfigTables* config) {
    int equipId = 0;
    if (!e.is_object() || !JsonRead::field(e, "equipId", equipId)) return nullptr;
    return EquipItem::fromWire(e, config ? config->equipById(equipId) : nullptr);
}

engine::RefPtr<SoulItem> soulFrom(const Json& e, ConfigTables* config) {
    int soulId = 0;
    if (!e.is_object() || !JsonRead::field(e, "soulId", soulId)) return nullptr;
    return SoulItem::fromWire(e, config ? config->soulById(soulId) : nullptr);
}

bool readEquips(const Json& value, ConfigTables* config,
                std::vector<engine::RefPtr<EquipItem>>& out) {
    return readList<EquipItem>(
        value, [config](const Json& e) { return equipFrom(e, config); }, out);
}

bool readSouls(const Json& value, ConfigTables* config,
               std::vector<engine::RefPtr<SoulItem>>& out) {
    return readList<SoulItem>(
        value, [config](const Json& e) { return soulFrom(e, config); }, out);
}

// Worn lists: every piece names its slot 1-9.
template <class T>
bool readWorn(const std::vector<engine::RefPtr<T>>& list,
              std::array<engine::RefPtr<T>, 10>& slots) {
    slots = {};
    for (const auto& item : list) {
        if (item->getSlot() < 1 || item->getSlot() > 9) return false;
        slots[static_cast<size_t>(item->getSlot())] = item;
    }
    return true;
}

struct ToolsStack {
    int toolsId = 0;
    int quantity = 0;
};

bool readStacks(const Json& value, std::vector<ToolsStack>& out) {
    if (!value.is_array()) return false;
    for (const auto& e : value) {
        ToolsStack s;
        if (!e.is_object() || !JsonRead::field(e, "toolsId", s.toolsId) ||
            !JsonRead::field(e, "quantity", s.quantity)) {
            return false;
        }
        out.push_back(s);
    }
    return true;
}

bool intValue(const Json& value, int& out) {
    auto v = JsonRead::asInt(value);
    if (!v) return false;
    out = *v;
    return true;
}

}  // namespace

// Readers are members so that their closures may fill the store's private parts.
class StoreChangeReaders {
public:
    // --- Session ---

    static bool userId(Json& value, StoreChanges::Change& out) {
        int id = 0;
        if (!intValue(value, id)) return false;
        out.apply = [id](GlobalData& g) { g.userId_ = id; };
        return true;
    }

    static bool sid(Json& value, StoreChanges::Change& out) {
        if (!value.is_string()) return false;
        out.apply = [sid = value.get<std::string>()](GlobalData& g) {
            g.sid_ = sid;
            SdkApi::getInstance()->sessionArrived(sid);
        };
        return true;
    }

    static bool serverList(Json& value, StoreChanges::Change& out) {
        std::vector<engine::RefPtr<GameServerData>> servers;
        if (!readList<GameServerData>(value, GameServerData::fromJson, servers)) return false;
        out.apply = [servers](GlobalData& g) { g.servers_ = servers; };
        return true;
    }

    static bool randName(Json& value, StoreChanges::Change& out) {
        if (!value.is_string()) return false;
        out.apply = [name = value.get<std::string>()](GlobalData& g) { g.randName_ = name; };
        return true;
    }

    static bool serverTime(Json& value, StoreChanges::Change& out) {
        int serverNow = 0;
        if (!intValue(value, serverNow)) return false;
        out.apply = [serverNow](GlobalData& g) {
            double device = std::floor(engine::Director::getInstance()->getEpochSeconds());
            double diff = device - serverNow;
            g.loginTimeDifference_ =
                static_cast<int>(std::clamp(diff, -2147483648.0, 2147483647.0));
        };
        return true;
    }

    static bool serverOpenTime(Json& value, StoreChanges::Change& out) {
        int t = 0;
        if (!intValue(value, t)) return false;
        out.apply = [t](GlobalData& g) { g.serverOpenTime_ = t; };
        return true;
    }

    static bool announcement(Json& value, StoreChanges::Change& out) {
        if (!value.is_string()) return false;
        out.apply = [text = value.get<std::string>()](GlobalData& g) { g.announcement_ = text; };
        return true;
    }

    // --- Role ---

    static bool role(Json& value, StoreChanges::Change& out) {
        auto update = RoleData::readUpdate(value);
        if (!update) return false;
        out.touchesRole = true;
        out.apply = [u = std::move(*update)](GlobalData& g) { g.role_->replace(u); };
        return true;
    }

    static bool roleMerge(Json& value, StoreChanges::Change& out) {
        auto update = RoleData::readUpdate(value);
        if (!update) return false;
        out.touchesRole = true;
        out.apply = [u = std::move(*update)](GlobalData& g) { g.role_->merge(u); };
        return true;
    }

    static bool playerData(Json& value, StoreChanges::Change& out) {
        auto update = RoleData::readUpdate(value);
        if (!update) return false;
        std::vector<engine::RefPtr<EquipItem>> equips;
        std::vector<engine::RefPtr<SoulItem>> souls;
        std::array<engine::RefPtr<EquipItem>, 10> equipSlots;
        std::array<engine::RefPtr<SoulItem>, 10> soulSlots;
        Json wearEquip = value.value("wearEquip", Json::array());
        Json wearSoul = value.value("wearSoul", Json::array());
        if (!readEquips(wearEquip, nullptr, equips) || !readWorn(equips, equipSlots) ||
            !readSouls(wearSoul, nullptr, souls) || !readWorn(souls, soulSlots)) {
            return false;
        }
        out.apply = [u = std::move(*update), wearEquip = std::move(wearEquip),
                     wearSoul = std::move(wearSoul)](GlobalData& g) {
            auto player = RoleData::create();
            player->replace(u);
            g.player_ = player;
            std::vector<engine::RefPtr<EquipItem>> e;
            std::vector<engine::RefPtr<SoulItem>> s;
            readEquips(wearEquip, &g.config_, e);
            readWorn(e, g.otherWearEquip_);
            readSouls(wearSoul, &g.config_, s);
            readWorn(s, g.otherWearSoul_);
        };
        return true;
    }

    static bool useLuckState(Json& value, StoreChanges::Change& out) {
        int state = 0;
        if (!intValue(value, state)) return false;
        out.apply = [state](GlobalData& g) { g.useLuckState_ = state; };
        return true;
    }

    // --- Bags ---

    static bool equipBag(Json& value, StoreChanges::Change& out) {
        std::vector<engine::RefPtr<EquipItem>> check;
        if (!readEquips(value, nullptr, check)) return false;
        out.apply = [value = std::move(value)](GlobalData& g) {
            g.equipBag_.clear();
            readEquips(value, &g.config_, g.equipBag_);
            for (auto& e : g.equipBag_) e->setSlot(0);
        };
        return true;
    }

    static bool equipMerge(Json& value, StoreChanges::Change& out) {
        std::vector<engine::RefPtr<EquipItem>> check;
        if (!readEquips(value, nullptr, check)) return false;
        out.apply = [value = std::move(value)](GlobalData& g) {
            std::vector<engine::RefPtr<EquipItem>> items;
            readEquips(value, &g.config_, items);
            for (auto& item : items) {
                item->setSlot(0);
                auto it = std::find_if(g.equipBag_.begin(), g.equipBag_.end(), [&](const auto& e) {
                    return e->getServerId() == item->getServerId();
                });
                if (it != g.equipBag_.end()) {
                    *it = item;
                } else {
                    g.equipBag_.push_back(item);
                }
            }
        };
        return true;
    }

    static bool equipRemove(Json& value, StoreChanges::Change& out) {
        std::vector<int> ids;
        Json wrapped = {{"ids", value}};
        if (!value.is_array() || !JsonRead::intList(wrapped, "ids", ids)) return false;
        out.apply = [ids](GlobalData& g) {
            std::erase_if(g.equipBag_, [&](const auto& e) {
                return std::find(ids.begin(), ids.end(), e->getServerId()) != ids.end();
            });
        };
        return true;
    }

    static bool wearEquip(Json& value, StoreChanges::Change& out) {
        std::vector<engine::RefPtr<EquipItem>> check;
        std::array<engine::RefPtr<EquipItem>, 10> slots;
        if (!readEquips(value, nullptr, check) || !readWorn(check, slots)) return false;
        out.apply = [value = std::move(value)](GlobalData& g) {
            std::vector<engine::RefPtr<EquipItem>> items;
            readEquips(value, &g.config_, items);
            readWorn(items, g.wearEquip_);
        };
        return true;
    }

    static bool tools(Json& value, StoreChanges::Change& out) {
        std::vector<ToolsStack> stacks;
        if (!readStacks(value, stacks)) return false;
        out.apply = [stacks](GlobalData& g) {
            g.tools_.clear();
            for (const auto& s : stacks) {
                if (s.quantity > 0)
                    g.tools_.push_back(
                        ToolsItem::stack(s.toolsId, s.quantity, g.config_.toolsById(s.toolsId)));
            }
        };
        return true;
    }

    static bool toolsMerge(Json& value, StoreChanges::Change& out) {
        std::vector<ToolsStack> stacks;
        if (!readStacks(value, stacks)) return false;
        out.apply = [stacks](GlobalData& g) {
            for (const auto& s : stacks) {
                int held = g.getToolsItemCountForId(s.toolsId);
                g.addItem(s.toolsId, s.quantity - held);
            }
        };
        return true;
    }

    static bool soulBag(Json& value, StoreChanges::Change& out) {
        std::vector<engine::RefPtr<SoulItem>> check;
        if (!readSouls(value, nullptr, check)) return false;
        out.apply = [value = std::move(value)](GlobalData& g) {
            g.soulBag_.clear();
            readSouls(value, &g.config_, g.soulBag_);
            for (auto& s : g.soulBag_) s->setSlot(0);
        };
        return true;
    }

    static bool wearSoul(Json& value, StoreChanges::Change& out) {
        std::vector<engine::RefPtr<SoulItem>> check;
        std::array<engine::RefPtr<SoulItem>, 10> slots;
        if (!readSouls(value, nullptr, check) || !readWorn(check, slots)) return false;
        out.apply = [value = std::move(value)](GlobalData& g) {
            std::vector<engine::RefPtr<SoulItem>> souls;
            readSouls(value, &g.config_, souls);
            readWorn(souls, g.wearSoul_);
        };
        return true;
    }

    // --- Skills ---

    static engine::RefPtr<SkillListItem> skillFrom(const Json& e) {
        int id = 0;
        int exp = 0;
        if (!e.is_object() || !e.contains("skillId") || !e.contains("exp") ||
            !JsonRead::field(e, "skillId", id) || !JsonRead::field(e, "exp", exp)) {
            return nullptr;
        }
        return engine::makeRef<SkillListItem>(id, exp);
    }

    static bool skillList(Json& value, StoreChanges::Change& out) {
        std::vector<engine::RefPtr<SkillListItem>> list;
        if (!readList<SkillListItem>(value, &StoreChangeReaders::skillFrom, list)) return false;
        out.apply = [list](GlobalData& g) { g.skillList_ = list; };
        return true;
    }

    static bool upgradedSkill(Json& value, StoreChanges::Change& out) {
        auto skill = skillFrom(value);
        if (!skill) return false;
        out.apply = [skill](GlobalData& g) { g.upgradedSkill_ = skill; };
        return true;
    }

    static bool settingSkills(Json& value, StoreChanges::Change& out) {
        std::vector<int> ids;
        Json wrapped = {{"ids", value}};
        if (!value.is_array() || !JsonRead::intList(wrapped, "ids", ids)) return false;
        out.apply = [ids](GlobalData& g) { g.settingSkills_ = ids; };
        return true;
    }

    // --- Battle ---

    static bool battle(Json& value, StoreChanges::Change& out) {
        if (!BattleRecord::fromJson(value, nullptr)) return false;
        out.apply = [value = std::move(value)](GlobalData& g) {
            g.battle_ = BattleRecord::fromJson(value, &g.config_);
        };
        return true;
    }

    static bool offline(Json& value, StoreChanges::Change& out) {
        auto data = OfflineData::fromJson(value);
        if (!data) return false;
        out.apply = [data](GlobalData& g) { g.offline_ = data; };
        return true;
    }

    static bool lastLoginMapId(Json& value, StoreChanges::Change& out) {
        int id = 0;
        if (!intValue(value, id)) return false;
        out.apply = [id](GlobalData& g) { g.lastLoginMapId_ = id; };
        return true;
    }

    static bool colorSettings(Json& value, StoreChanges::Change& out) {
        std::vector<int> flags;
        Json wrapped = {{"flags", value}};
        if (!value.is_array() || value.size() > 4 || !JsonRead::intList(wrapped, "flags", flags))
            return false;
        out.apply = [flags](GlobalData& g) {
            g.colorSettings_ = {};
            for (size_t i = 0; i < flags.size(); ++i) g.colorSettings_[i] = flags[i];
        };
        return true;
    }

    // --- Other lists ---

    static bool gladiators(Json& value, StoreChanges::Change& out) {
        std::vector<engine::RefPtr<GladiatorData>> list;
        if (!readList<GladiatorData>(value, GladiatorData::fromJson, list)) return false;
        out.apply = [list](GlobalData& g) { g.gladiators_ = list; };
        return true;
    }

    static bool chat(Json& value, StoreChanges::Change& out) {
        std::vector<engine::RefPtr<ChatItem>> whole;
        std::vector<engine::RefPtr<ChatItem>> system;
        if (!value.is_object() ||
            !readList<ChatItem>(value.value("whole", Json::array()), ChatItem::fromJson, whole) ||
            !readList<ChatItem>(value.value("system", Json::array()), ChatItem::fromJson, system)) {
            return false;
        }
        engine::RefPtr<ChatItem> last = whole.empty() ? nullptr : whole.back();
        if (!system.empty() && (!last || system.back()->getTime() > last->getTime()))
            last = system.back();
        out.apply = [whole, system, last](GlobalData& g) {
            g.chatWhole_ = whole;
            g.chatSystem_ = system;
            g.lastChat_ = last;
        };
        return true;
    }

    static bool vipBought(Json& value, StoreChanges::Change& out) {
        std::vector<int> levels;
        Json wrapped = {{"levels", value}};
        if (!value.is_array() || !JsonRead::intList(wrapped, "levels", levels)) return false;
        out.apply = [levels](GlobalData& g) {
            for (const auto& row : g.config_.vip()) {
                row->setIsBuy(std::find(levels.begin(), levels.end(), row->getLevel()) !=
                              levels.end());
            }
        };
        return true;
    }

    static bool hadBuy(Json& value, StoreChanges::Change& out) {
        std::vector<engine::RefPtr<HadBuyItem>> list;
        auto make = [](const Json& e) -> engine::RefPtr<HadBuyItem> {
            int id = 0;
            int left = 0;
            if (!e.is_object() || !JsonRead::field(e, "mallItemId", id) ||
                !JsonRead::field(e, "leftNumber", left)) {
                return nullptr;
            }
            return engine::makeRef<HadBuyItem>(id, left);
        };
        if (!readList<HadBuyItem>(value, make, list)) return false;
        out.apply = [list](GlobalData& g) { g.hadBuy_ = list; };
        return true;
    }
};

namespace {

const std::map<std::string, Reader>& readers() {
    static const std::map<std::string, Reader> table = {
        {"userId", StoreChangeReaders::userId},
        {"sid", StoreChangeReaders::sid},
        {"serverList", StoreChangeReaders::serverList},
        {"randName", StoreChangeReaders::randName},
        {"serverTime", StoreChangeReaders::serverTime},
        {"serverOpenTime", StoreChangeReaders::serverOpenTime},
        {"announcement", StoreChangeReaders::announcement},
        {"role", StoreChangeReaders::role},
        {"roleMerge", StoreChangeReaders::roleMerge},
        {"playerData", StoreChangeReaders::playerData},
        {"useLuckState", StoreChangeReaders::useLuckState},
        {"equipBag", StoreChangeReaders::equipBag},
        {"equipMerge", StoreChangeReaders::equipMerge},
        {"equipRemove", StoreChangeReaders::equipRemove},
        {"wearEquip", StoreChangeReaders::wearEquip},
        {"tools", StoreChangeReaders::tools},
        {"toolsMerge", StoreChangeReaders::toolsMerge},
        {"soulBag", StoreChangeReaders::soulBag},
        {"wearSoul", StoreChangeReaders::wearSoul},
        {"skillList", StoreChangeReaders::skillList},
        {"upgradedSkill", StoreChangeReaders::upgradedSkill},
        {"settingSkills", StoreChangeReaders::settingSkills},
        {"battle", StoreChangeReaders::battle},
        {"offline", StoreChangeReaders::offline},
        {"lastLoginMapId", StoreChangeReaders::lastLoginMapId},
        {"colorSettings", StoreChangeReaders::colorSettings},
        {"gladiators", StoreChangeReaders::gladiators},
        {"chat", StoreChangeReaders::chat},
        {"vipBought", StoreChangeReaders::vipBought},
        {"hadBuy", StoreChangeReaders::hadBuy},
    };
    return table;
}

}  // namespace

StoreChanges::Result StoreChanges::read(const std::string& kind, Json value, Change& out) {
    auto it = readers().find(kind);
    if (it == readers().end()) return Result::UnknownKind;
    out = Change{};
    out.kind = kind;
    return it->second(value, out) ? Result::Ok : Result::Invalid;
}

}  // namespace mora
