#pragma once
// One recharge tier of res/config/charge.json: a gem tier, a month card or a family card
// level. Its place among the rows of its kind is the index the purchase start asks for.
#include <string>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class ChargeXmlData : public engine::Ref {
public:
    // nullptr for a row without its kind, code or price.
    static engine::RefPtr<ChargeXmlData> fromConfig(const Json& row) {
        if (!row.is_object()) return nullptr;
        engine::RefPtr<ChargeXmlData> t(new ChargeXmlData());
        const bool ok = JsonRead::field(row, "kind", t->kind_) &&
                        JsonRead::field(row, "code", t->chargeCode_) &&
                        JsonRead::field(row, "money", t->money_) &&
                        JsonRead::field(row, "chargeId", t->chargeId_) &&
                        JsonRead::field(row, "getGem", t->getGem_) &&
                        JsonRead::field(row, "giveGem", t->giveGem_) &&
                        JsonRead::field(row, "doubleGive", t->doubleGive_);
        if (!ok || t->kind_.empty() || t->chargeCode_ <= 0 || t->money_ <= 0) return nullptr;
        return t;
    }

    const std::string& getKind() const { return kind_; }
    int getChargeCode() const { return chargeCode_; }
    // Whole yuan.
    int getMoney() const { return money_; }
    // The picture "charge_item%d.png".
    int getChargeId() const { return chargeId_; }
    int getGetGem() const { return getGem_; }
    int getGiveGem() const { return giveGem_; }
    // Not 0: the bonus doubles at the first purchase of the tier.
    int getDoubleGive() const { return doubleGive_; }

private:
    std::string kind_;
    int chargeCode_ = 0;
    int money_ = 0;
    int chargeId_ = 0;
    int getGem_ = 0;
    int giveGem_ = 0;
    int doubleGive_ = 0;
};

}  // namespace mora
