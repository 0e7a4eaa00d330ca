#pragma once

#include <filesystem>
#include <string_view>

namespace mserver {

// The announcement the client's embedded service ships, so the board shows on a first start:
// written once, when the data directory's announcement folder is made, under the file name
// of the desktop channel "Test". Two blocks in the board's own markup (CRLF line ends, title
// and colour tags); an operator edits or removes it like any other announcement.
class SampleAnnouncement {
public:
    static constexpr const char* kFileName = "gonggao_test";
    static const std::string_view kText;

    // False (logged) when the file cannot be written.
    static bool writeInto(const std::filesystem::path& announcementDir);
};

}  // namespace mserver
