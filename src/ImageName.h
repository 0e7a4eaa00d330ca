#pragma once
// Words and sprite names by class (1 warrior, 2 magician, 3 taoist) and sex (0 male,
// 1 female). The sprite-name functions read a class of 0 as warrior; anything else outside
// the tables gives nothing.
#include <optional>
#include <string>
#include <string_view>

#include "src/KeyedTable.h"

namespace mora {

inline constexpr KeyedTable<std::string_view, 3> jobTable{1, {"warrior", "magician", "taoist"}};
inline constexpr KeyedTable<std::string_view, 2> sexTable{0, {"m", "f"}};
// Values of the role-creation request.
inline constexpr KeyedTable<std::string_view, 3> jobMsgTable{1, {"01", "02", "03"}};
inline constexpr KeyedTable<std::string_view, 2> sexMsgTable{0, {"M", "F"}};
// Class label of an equipment piece; 0 fits any class.
inline constexpr KeyedTable<std::string_view, 4> equipJobTable{0, {"通用", "战士", "法师", "道士"}};
inline constexpr KeyedTable<std::string_view, 7> regionTable{
    1, {"武器", "衣服", "头盔", "鞋子", "项链", "手镯", "戒指"}};
// Name prefix of an artifact by its class.
inline constexpr KeyedTable<std::string_view, 4> equipTitleTable{
    0, {"【魔】", "【圣】", "【仙】", "【神】"}};

std::optional<std::string> getJobTitleName(int job);
std::optional<std::string> getEquipTitleName(int job);
std::optional<std::string> getPlayerImageName(int job, int sex);
std::optional<std::string> getHeadImageName(int job, int sex);
std::optional<std::string_view> getJobString(int job);
std::optional<std::string_view> getSexString(int sex);
std::optional<std::string_view> getEquipJobString(int occupation);
std::optional<std::string_view> getRegionString(int region);
std::optional<std::string_view> getEquipTitle(int occupation);

std::string int2string(long long number);

}  // namespace mora
