#pragma once
// Where the board fetches its text: the announcement host, the folder
// "pellbrook%2Fcinderfall%2Fannouncement%2F" and the file of the distribution channel.
#include <string>
#include <string_view>

namespace mora {

class AnnouncementOfSdk {
public:
    // The file of a channel name; a name outside the table gets the test channel's file.
    static std::string_view fileNameFor(std::string_view channelName);
    static std::string addressFor(const std::string& host, std::string_view channelName);
    // Worked out once per run from the announcement host setting and the channel's name;
    // "" when no host is configured.
    static const std::string& address();
    // Forgets the address worked out (tests that change the host).
    static void reset();
};

}  // namespace mora
