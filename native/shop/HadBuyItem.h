#pragma once
// Purchases left today for one mall entry (filled by "Open_Shop").
#include "engine/core/Ref.h"

namespace mora {

class HadBuyItem : public engine::Ref {
public:
    HadBuyItem(int mallItemId, int leftNumber) : mallItemId_(mallItemId), leftNumber_(leftNumber) {}
    int getMallItemId() const { return mallItemId_; }
    int getLeftNumber() const { return leftNumber_; }
    void setLeftNumber(int left) { leftNumber_ = left; }

private:
    int mallItemId_;
    int leftNumber_;
};

}  // namespace mora
