#pragma once
// The equipment bag's sell-all panel: for each colour the number of bag pieces (read once,
// when the panel opens) and a button that sells them at once, with no confirm; which pieces
// go is the service's rule. It calls nothing on the bag, which redraws on the answer.
#include "src/ScreenLayer.h"

namespace mora {

class AllSaleLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/AllSaleScene";

    static engine::RefPtr<AllSaleLayer> create();

protected:
    AllSaleLayer() = default;

private:
    void build();
};

}  // namespace mora
