#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mserver {

class SigningKey;

// Puts a content package on the update host: for clients whose stored version is forVersion
// it writes <updateDir>/<forVersion>/update.zip, its signature update.sig and the version
// file naming offeredVersion and the package's size. The version file is written last, so a
// client never sees an offer before its package and signature are in place. The offered
// version differs from forVersion: a client takes its own version for "nothing new".
class UpdatePublisher {
public:
    static bool publish(const SigningKey& key, const std::filesystem::path& updateDir,
                        std::string_view forVersion, std::string_view offeredVersion,
                        const std::filesystem::path& package, std::string& error);

    // 1 to 64 characters of 0-9 A-Z a-z . - _, and not "." or "..".
    static bool validVersion(std::string_view version);
};

}  // namespace mserver
