#pragma once
// The soul cell's drawing, ui/package/soul/SoulPackageNode, shared by the soul bag's grid and
// the character soul view's list: picture, tier frame, tier, level and the name in the
// tier's colour with its guide-soul grade.
#include "engine/core/Node.h"

namespace mora {

class SoulItem;

class SoulPackageNode {
public:
    static constexpr const char* kLayout = "ui/package/soul/SoulPackageNode";

    static engine::RefPtr<engine::Node> create(const SoulItem& soul);
};

}  // namespace mora
