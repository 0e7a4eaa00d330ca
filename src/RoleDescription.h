/*
 * Holds the description texts in constant tables and declares the functions that read them by
 * class number.
 */
#pragma once
// The class descriptions that role creation shows, by class 1 to 3.
#include <optional>
#include <string_view>

#include "src/KeyedTable.h"

namespace mora {

// The leading 1 is the first key, so class 1 reads row 0 and class 3 reads row 2.
inline constexpr KeyedTable<std::string_view, 3> jobDescTable{
    1, {"粗暴，肉盾之道", "飘逸，强攻之道", "猥琐，平衡之道"}};
inline constexpr KeyedTable<std::string_view, 3> atkDescTable{1,
                                                              {"物理攻击", "魔法攻击", "道术攻击"}};
inline constexpr KeyedTable<std::string_view, 3> equipDescTable{
    1, {"吸血，眩晕，重生", "护体，眩晕，吸血", "重生，眩晕，护体"}};
inline constexpr KeyedTable<std::string_view, 3> futureDescTable{
    1, {"建议血量，防御为主", "建议法力，暴击为主", "建议防御，攻击为主"}};

// The returned views point into string literals, so they stay valid for the whole run.
std::optional<std::string_view> getJobDescString(int job);
std::optional<std::string_view> getAtkDescString(int job);
std::optional<std::string_view> getEquipDescString(int job);
std::optional<std::string_view> getFutureDescString(int job);

}  // namespace mora
