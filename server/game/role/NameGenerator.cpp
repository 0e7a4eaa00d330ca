/*
 * Builds a name from one entry of a surname table and one or two entries of a given-name table,
 * drawing from the object's seeded engine, so each call moves the sequence on.
 */
#include "server/game/role/NameGenerator.h"

#include <array>
#include <string_view>

namespace mserver {
namespace {

// The size must match the entries: with fewer, the rest would be empty views and some names would
// lack a surname.
constexpr std::array<std::string_view, 48> kSurnames = {
    "李", "王", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "徐", "孙", "胡", "朱", "高", "林",
    "何", "郭", "马", "罗", "梁", "宋", "郑", "谢", "韩", "唐", "冯", "于", "董", "萧", "程", "曹",
    "袁", "邓", "许", "傅", "沈", "曾", "彭", "吕", "苏", "卢", "蒋", "蔡", "贾", "丁", "魏", "薛",
};

constexpr std::array<std::string_view, 64> kGiven = {
    "云", "风", "雪", "霜", "月", "星", "辰", "天", "龙", "虎", "鹰", "剑", "刀", "锋", "影", "尘",
    "逸", "轩", "浩", "然", "子", "墨", "寒", "冰", "炎", "焱", "雷", "霆", "羽", "翔", "凌", "霄",
    "若", "曦", "瑶", "琪", "婉", "清", "灵", "韵", "梦", "涵", "诗", "雨", "烟", "岚", "澜", "洛",
    "无", "忌", "傲", "狂", "战", "魂", "飞", "扬", "明", "远", "志", "豪", "杰", "英", "峰", "青",
};

}  // namespace

std::string NameGenerator::next() {
    std::uniform_int_distribution<size_t> surname(0, kSurnames.size() - 1);
    std::uniform_int_distribution<size_t> given(0, kGiven.size() - 1);
    std::uniform_int_distribution<int> length(1, 2);
    std::string name(kSurnames[surname(rng_)]);
    // The same entry can be drawn twice, and nothing here keeps names unique.
    for (int i = length(rng_); i > 0; --i) name += kGiven[given(rng_)];
    return name;
}

}  // namespace mserver
