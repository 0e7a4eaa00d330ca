#pragma once

#include <filesystem>
#include <string>

// A self-signed certificate for "localhost" and 127.0.0.1 with its private key, made fresh
// for a test in the folder given and never used outside tests.
class TestCertificate {
public:
    TestCertificate(const std::filesystem::path& dir, const std::string& name);

    const std::filesystem::path& certificate() const { return certificate_; }
    const std::filesystem::path& key() const { return key_; }

private:
    std::filesystem::path certificate_;
    std::filesystem::path key_;
};
