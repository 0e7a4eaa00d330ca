#pragma once
// The shared images the loading scene puts in the caches, as paths without extension:
// backgrounds (".jpg"), atlases (".png" with its ".plist" frame list) and bitmap-font
// images (".png").
#include <array>
#include <string_view>

namespace mora {

inline constexpr std::array<std::string_view, 3> fileNameJpg{
    "ui/arena/arena_box", "ui/main/main_bg", "ui/tripod/smelting_box"};

inline constexpr std::array<std::string_view, 26> fileNamePng{
    "ui/arena/arena",      "ui/battle/battle",
    "ui/chat/chat",        "ui/family/family",
    "ui/main/main",        "ui/other/attackEffect",
    "ui/other/effect",     "ui/other/equipEffect",
    "ui/other/equipImage", "ui/other/monster",
    "ui/other/player",     "ui/other/refiningEffect",
    "ui/other/skillImage", "ui/other/toolsImage",
    "ui/other/soulEffect", "ui/other/otherEffect",
    "ui/package/equip",    "ui/package/filter",
    "ui/package/package",  "ui/package/soul/soulIcon",
    "ui/role/role",        "ui/shop/shop",
    "ui/skill/skill",      "ui/boss/bossmonster",
    "ui/map/pkMap",        "ui/activity/sevenday"};

inline constexpr std::array<std::string_view, 1> fileNameFont{"ui/other/level_label_gold"};

}  // namespace mora
