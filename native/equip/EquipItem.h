#pragma once
// An equipment record: a template row of the equipment table, or a piece (in the bag, worn,
// another player's, a mail attachment, a drop). A piece starts from its template and carries
// its own server id, slot, strengthen level, lock, spirit level and refine values.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"
#include "shared/equip/EquipAttributes.h"

namespace engine {
class Node;
}

namespace mora {

class EquipItem : public engine::Ref {
public:
    enum Field {
        EquipId,
        Color,
        Quality,
        Level,
        Occupation,
        Region,
        Power,
        Hp,
        Mp,
        PAttackMin,
        PAttackMax,
        MAttackMin,
        MAttackMax,
        TAttackMin,
        TAttackMax,
        PDefenceMin,
        PDefenceMax,
        MDefenceMin,
        MDefenceMax,
        TDefenceMin,
        TDefenceMax,
        Price,
        FieldCount
    };

    struct BestAttr {
        std::string name;
        int value = 0;
        const std::string& getName() const { return name; }
        int getValue() const { return value; }
    };

    // A row of res/config/equipment.json ("id" is the template id); nullptr when unusable.
    static engine::RefPtr<EquipItem> fromConfig(const Json& row);
    // A piece from the wire, based on its template when there is one.
    static engine::RefPtr<EquipItem> fromWire(const Json& value, const EquipItem* templ);

    int getServerId() const { return serverId_; }
    int getEquipId() const { return v_[EquipId]; }
    const std::string& getName() const { return name_; }
    const std::string& getDescription() const { return description_; }
    int getColor() const { return v_[Color]; }
    int getQuality() const { return v_[Quality]; }
    int getLevel() const { return v_[Level]; }
    // 0 every class, 1 warrior, 2 magician, 3 taoist.
    int getOccupation() const { return v_[Occupation]; }
    // RegionType 1 weapon .. 5 necklace, 6 wrist, 7 ring.
    int getRegion() const { return v_[Region]; }
    int getPower() const { return v_[Power]; }
    int getHp() const { return v_[Hp]; }
    int getMp() const { return v_[Mp]; }
    int getPAttackMin() const { return v_[PAttackMin]; }
    int getPAttackMax() const { return v_[PAttackMax]; }
    int getMAttackMin() const { return v_[MAttackMin]; }
    int getMAttackMax() const { return v_[MAttackMax]; }
    int getTAttackMin() const { return v_[TAttackMin]; }
    int getTAttackMax() const { return v_[TAttackMax]; }
    int getPDefenceMin() const { return v_[PDefenceMin]; }
    int getPDefenceMax() const { return v_[PDefenceMax]; }
    int getMDefenceMin() const { return v_[MDefenceMin]; }
    int getMDefenceMax() const { return v_[MDefenceMax]; }
    int getTDefenceMin() const { return v_[TDefenceMin]; }
    int getTDefenceMax() const { return v_[TDefenceMax]; }
    int getPrice() const { return v_[Price]; }

    // Worn slot (WearRegion 1-9), 0 when in the bag.
    int getSlot() const { return slot_; }
    int getStrengthenLevel() const { return strengthenLevel_; }
    int getLocked() const { return locked_; }
    int getSwallowLevel() const { return swallowLevel_; }
    int getSwallowExp() const { return swallowExp_; }
    int getBestAttrCount() const { return static_cast<int>(bestAttrs_.size()); }
    // nullptr outside the list.
    const BestAttr* getBestAttr(int index) const;
    // Refine values "xue1".."xue5" as text; "" when missing.
    std::string getExtendData(const std::string& key) const;

    // The attribute list at that strengthen level (main attributes raised by the strengthen
    // steps, then the best attributes), one text line each, `width` wide; its content size
    // is the list's. `height` is the room it is shown in.
    engine::RefPtr<engine::Node> createDataLayer(float width, float height,
                                                 int strengthenLevel) const;
    // What the piece adds to its wearer, for the shared attribute rules.
    mshared::EquipAttributes::Piece attributePiece() const;

    void setSlot(int slot) { slot_ = slot; }
    void setLocked(int locked) { locked_ = locked; }
    // Takes every field of another record of the same piece, so holders of this one see an
    // answer's new values.
    void assign(const EquipItem& other);

private:
    std::array<int, FieldCount> v_{};
    std::string name_;
    std::string description_;
    int serverId_ = 0;
    int slot_ = 0;
    int strengthenLevel_ = 0;
    int locked_ = 0;
    int swallowLevel_ = 0;
    int swallowExp_ = 0;
    std::vector<BestAttr> bestAttrs_;
    std::map<std::string, std::string> extend_;
};

}  // namespace mora
