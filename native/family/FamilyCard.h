#pragma once
// The own family's card: its level, the two gem shares and who bought it.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class FamilyCard : public engine::Ref {
public:
    static engine::RefPtr<FamilyCard> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        engine::RefPtr<FamilyCard> c(new FamilyCard());
        bool ok = JsonRead::field(value, "cardLevel", c->cardLevel_) &&
                  JsonRead::field(value, "buyState", c->buyState_) &&
                  JsonRead::field(value, "allGem", c->allGem_) &&
                  JsonRead::field(value, "myGem", c->myGem_) &&
                  JsonRead::field(value, "allGetState", c->allGetState_) &&
                  JsonRead::field(value, "myGetState", c->myGetState_);
        if (!ok) return nullptr;
        if (auto it = value.find("buyers"); it != value.end()) {
            if (!it->is_array()) return nullptr;
            for (const auto& name : *it) {
                if (!name.is_string()) return nullptr;
                c->buyers_.push_back(name.get<std::string>());
            }
        }
        return c;
    }

    // 0..7; 0 while nobody bought one.
    int getCardLevel() const { return cardLevel_; }
    // The own role bought it.
    bool getBuyState() const { return buyState_; }
    // Gems of the family-wide share and of the own daily share, and whether each was taken.
    int getAllGem() const { return allGem_; }
    int getMyGem() const { return myGem_; }
    bool getAllGetState() const { return allGetState_; }
    bool getMyGetState() const { return myGetState_; }
    int getBuyerListCount() const { return static_cast<int>(buyers_.size()); }
    // nullptr outside the list.
    const std::string* getBuyerName(int index) const {
        if (index < 0 || index >= getBuyerListCount()) return nullptr;
        return &buyers_[static_cast<size_t>(index)];
    }

private:
    int cardLevel_ = 0;
    bool buyState_ = false;
    int allGem_ = 0;
    int myGem_ = 0;
    bool allGetState_ = false;
    bool myGetState_ = false;
    std::vector<std::string> buyers_;
};

}  // namespace mora
