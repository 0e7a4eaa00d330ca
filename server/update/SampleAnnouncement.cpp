/*
 * Holds the sample text and writes it to its fixed file name in a folder that must already exist,
 * replacing any file there.
 */
#include "server/update/SampleAnnouncement.h"

#include <fstream>

#include "server/ServerLog.h"

namespace mserver {

const std::string_view SampleAnnouncement::kText =
    "#{t=[欢迎]}\r\n"
    "欢迎来到本地服务！角色会在所选地图上{r=[自动挂机战斗]}，离线期间也有收益。\r\n"
    "在{y=[地图]}中选择挂机地点，击败{p=[地图首领]}可得珍稀装备。\r\n"
    "#\r\n"
    "#{t=[公告说明]}\r\n"
    "这是本地服务自带的示例公告。\r\n"
    "可在服务数据目录的{b=[announcement]}文件夹中修改或替换它。\r\n"
    "#\r\n";

bool SampleAnnouncement::writeInto(const std::filesystem::path& announcementDir) {
    const auto file = announcementDir / kFileName;
    // Binary mode keeps the CRLF line ends exactly as written.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << kText;
    // Flushed before the check, so a failed buffered write shows too.
    out.flush();
    if (out) return true;
    ServerLog::warn("cannot write the sample announcement " + file.string());
    return false;
}

}  // namespace mserver
