#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "server/net/Answer.h"

namespace mserver {

class Answer;

// The award of a gift code: an award string of entries "type#id|count" joined by commas
// ("4#1|288,1#1020|5"), read strictly: decimal numbers that fit 32 bits, counts from 1.
// Types: 1 tools, 2 equipment template, 3 equipment list, 4 special (1 gems, 2 gold), 5 soul.
class GiftAward {
public:
    static constexpr size_t kMaxTextBytes = 1024;
    // Pieces (equipment and souls together) one award may make.
    static constexpr int64_t kMaxPieces = 100;

    enum Type { Tools = 1, Equip = 2, EquipList = 3, Special = 4, Soul = 5 };
    static constexpr int kGems = 1, kGold = 2;
    struct Entry {
        int type = 0;
        int id = 0;
        int64_t count = 0;
        bool operator==(const Entry&) const = default;
    };

    // The ids an award may name, from the tables in a config directory.
    class Catalogue {
    public:
        static std::optional<Catalogue> load(const std::filesystem::path& dir, std::string& error);
        // Why the award cannot be credited: an entry of a kind no gift gives, an id the
        // tables lack, too many pieces; empty when it can.
        std::optional<std::string> refusal(const GiftAward& award) const;

    private:
        std::set<int> tools_, equipment_, souls_;
    };

    // What a credit changed, for the answer.
    struct Credited {
        bool money = false;
        std::vector<int> tools;  // the stacks that grew
        nlohmann::json pieces = nlohmann::json::array();
        bool souls = false;

        // The bags' changes: the new totals of the stacks that grew, the new pieces, the
        // whole soul bag (of the state after the credit).
        void addBagChanges(Answer& answer, const nlohmann::json& state) const;
        // Their events: "Update_Tools", "Update_Equip", "Update_Soul", as far as they changed.
        void addBagEvents(Answer& answer) const;
    };

    // The changes of a credit for the answer (the new money, the stacks that grew, the new
    // pieces, the soul bag), then its redraw events; whatever the caller raises about the
    // award goes between the two.
    static void addChanges(const Credited& credited, const nlohmann::json& record,
                           const nlohmann::json& state, Answer& answer);
    static void addEvents(const Credited& credited, Answer& answer);

    static std::optional<GiftAward> parse(std::string_view text);
    // The award of one entry alone.
    static GiftAward single(const Entry& entry);
    const std::vector<Entry>& entries() const { return entries_; }
    int64_t pieces() const;
    // How many souls the award brings.
    int64_t souls() const;

    // Credits the award to a role's record and state. On a refusal, the error code: 3005
    // when the equipment does not fit the bag, 3022 when a count would pass the wire's
    // 32-bit range or the award makes too many pieces; record and state are then as they were.
    std::optional<int> credit(nlohmann::json& record, nlohmann::json& state,
                              const std::function<int64_t()>& nextEquipId,
                              const std::function<int64_t()>& nextSoulId, Credited& out) const;
    // One "Get_Item_Msg" per item credited: tools and specials as awarded, equipment and
    // souls by the server ids of the new pieces, which the answer's changes store first.
    void addItemMessages(const Credited& credited, const nlohmann::json& state,
                         Answer& answer) const;

private:
    std::vector<Entry> entries_;
};

}  // namespace mserver
