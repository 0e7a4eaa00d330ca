#pragma once
// The tripod of the own role: its level (1 to 80), the experience towards the next level,
// what the last melting gave, its power, and its six attributes now and at the next level.
// The store keeps one record for the session and each "tripod" change writes into it, so a
// holder sees every answer.
#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class TripodData : public engine::Ref {
public:
    // The record as the wire gives it; nullptr when a field is unusable.
    static engine::RefPtr<TripodData> fromWire(const Json& value);

    int getLeveL() const { return f_.level; }
    int getExp() const { return f_.exp; }
    int getMaxExp() const { return f_.maxExp; }
    int getChangeExp() const { return f_.changeExp; }
    int getPower() const { return f_.power; }
    int getHp() const { return f_.now.hp; }
    int getMp() const { return f_.now.mp; }
    int getAttack_min() const { return f_.now.attackMin; }
    int getAttack_max() const { return f_.now.attackMax; }
    int getDefence_min() const { return f_.now.defenceMin; }
    int getDefence_max() const { return f_.now.defenceMax; }
    int getNextHp() const { return f_.next.hp; }
    int getNextMp() const { return f_.next.mp; }
    int getNextAttack_min() const { return f_.next.attackMin; }
    int getNextAttack_max() const { return f_.next.attackMax; }
    int getNextDefence_min() const { return f_.next.defenceMin; }
    int getNextDefence_max() const { return f_.next.defenceMax; }

    void assign(const TripodData& other) { f_ = other.f_; }

private:
    struct Attributes {
        int hp = 0, mp = 0, attackMin = 0, attackMax = 0, defenceMin = 0, defenceMax = 0;
    };
    static bool read(const Json& value, const char* prefix, Attributes& out);

    struct Fields {
        int level = 0;
        int exp = 0;
        int maxExp = 0;
        int changeExp = 0;
        int power = 0;
        Attributes now;
        Attributes next;
    };
    Fields f_;
};

}  // namespace mora
