/*
 * Joins the configured host, a fixed folder and a file chosen by channel name into the address of
 * the announcement text. address() does this on its first call and keeps the result in one
 * optional shared with reset(), so a changed host or channel name shows up only after a reset().
 */
#include "src/update/AnnouncementOfSdk.h"

#include <array>
#include <optional>
#include <utility>

#include "native/sdk/SdkApi.h"
#include "src/config.h"

namespace mora {
namespace {

// The slashes are written as %2F, so folder and file form one path segment; the only plain slash
// is the one addressFor adds after the host.
constexpr std::string_view kFolder = "pellbrook%2Fcinderfall%2Fannouncement%2F";
constexpr std::string_view kFallback = "gonggao_test";

constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kFiles{{
    {"UC", "gonggao_uc"},
    {"360", "gonggao_360"},
    {"TC", "gonggao_tx"},
    {"Baidu", "gonggao_baidu"},
    {"Mi", "gonggao_xiaomi"},
    {"Huawei", "gonggao_huawei"},
    {"Oppo", "gonggao_oppo"},
    {"Lianxiang", "gonggao_lianxiang"},
    {"Chongchong", "gonggao_chongchong"},
    {"Wandoujia", "gonggao_wandoujia"},
    {"Anzhi", "gonggao_anzhi"},
    {"Dangle", "gonggao_dangle"},
    {"Xy", "gonggao_xy"},
    {"Tongbutui", "gonggao_tongbutui"},
    {"Itools", "gonggao_itools"},
    {"Ios", "gonggao_ios"},
    {"Aisi", "gonggao_aisi"},
    {"Sifu", "gonggao_sifu"},
    {"Test", "gonggao_test"},
}};

// Unset means not worked out yet, which differs from a stored "" for an empty host: that one is
// kept too.
std::optional<std::string>& cached() {
    static std::optional<std::string> address;
    return address;
}

}  // namespace

// The comparison is exact and minds case, so "tc" misses "TC" and gets the fallback. The returned
// view points into constant data and stays valid for the whole run.
std::string_view AnnouncementOfSdk::fileNameFor(std::string_view channelName) {
    for (const auto& [name, file] : kFiles)
        if (name == channelName) return file;
    return kFallback;
}

std::string AnnouncementOfSdk::addressFor(const std::string& host, std::string_view channelName) {
    if (host.empty()) return "";
    std::string address = host;
    address += '/';
    address += kFolder;
    address += fileNameFor(channelName);
    return address;
}

const std::string& AnnouncementOfSdk::address() {
    auto& address = cached();
    if (!address)
        address = addressFor(config::announcementHost(), SdkApi::getInstance()->getSdkName());
    return *address;
}

// Ends the string that address() returned by reference, so no caller may hold that reference
// across this call.
void AnnouncementOfSdk::reset() {
    cached().reset();
}

}  // namespace mora
