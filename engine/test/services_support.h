/*
 * Gives tests real local peers and real signed archives instead of mocks. LoopbackHttp answers
 * from a table that the test thread fills while server threads read it and count requests, with
 * one mutex guarding both maps. SilentHost and closedPort cover the peers that stay mute or
 * refuse. makeZip returns archive bytes that a test can serve as a body and sign with Signer,
 * whose key and signatures come out as hex text.
 */
#pragma once
// Shared pieces of the services tests: a loopback HTTP(S) server, a socket that never
// answers, update packages built with libzip and signed with libsodium.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace services_test {

// A file that cannot be opened yields an empty string, the same as an empty file.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const std::string& data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the data is in the file before
    // the function returns.
    std::ofstream(path, std::ios::binary) << data;
}

// Serves fixed bodies by (decoded) path on 127.0.0.1 and an ephemeral port.
class LoopbackHttp {
public:
    struct Reply {
        int status = 200;
        std::string body;
        // Bytes actually sent before the connection drops (the announced length stays
        // the body's); npos sends everything.
        size_t sendBytes = std::string::npos;
        // No Content-Length: the body goes out chunked.
        bool chunked = false;
    };

    // Another kind of httplib server, such as a TLS one, can be passed in; the scheme must match
    // it because it is used only to build url().
    explicit LoopbackHttp(
        std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>(),
        std::string scheme = "http")
        : server_(std::move(server)), scheme_(std::move(scheme)) {
        server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            Reply r;
            {
                std::lock_guard lock(mutex_);
                // Counted before the lookup, so requests answered with 404 count as hits too.
                ++hits_[req.path];
                auto it = replies_.find(req.path);
                if (it == replies_.end()) {
                    res.status = 404;
                    res.set_content("not here", "text/plain");
                    return;
                }
                // Copied so that the body is sent without the lock and a later serve() or remove()
                // cannot change a reply under way.
                r = it->second;
            }
            res.status = r.status;
            // Tested first, so a chunked reply ignores sendBytes.
            if (r.chunked) {
                res.set_chunked_content_provider(
                    "application/octet-stream",
                    [body = r.body](size_t offset, httplib::DataSink& sink) {
                        if (offset < body.size()) {
                            // The server calls again with a growing offset: a body of 10000 bytes
                            // goes out as 4096, 4096 and 1808, and the fourth call ends it.
                            size_t n = std::min<size_t>(4096, body.size() - offset);
                            sink.write(body.data() + offset, n);
                        } else {
                            sink.done();
                        }
                        return true;
                    });
            } else if (r.sendBytes != std::string::npos) {
                res.set_content_provider(
                    r.body.size(), "application/octet-stream",
                    [body = r.body, cut = r.sendBytes](size_t offset, size_t length,
                                                       httplib::DataSink& sink) {
                        // Returning false makes the server give up on the reply. With a body of
                        // 1000 and sendBytes 300, the client is told 1000, gets 300, and then
                        // loses the connection.
                        if (offset >= cut) return false;
                        sink.write(body.data() + offset, std::min(length, cut - offset));
                        return true;
                    });
            } else {
                res.set_content(r.body, "application/octet-stream");
            }
        });
        // Binding happens here rather than in the thread, so port_ is set before url() can be
        // called.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // A stop() that comes before the listening loop has begun is lost, and the join in
        // the destructor would then wait for ever.
        for (int i = 0; i < 5000 && !server_->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~LoopbackHttp() {
        // listen_after_bind() blocks its thread until the server is stopped, so the join must come
        // second.
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }

    void serve(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    void serve(const std::string& path, std::string body, int status = 200) {
        serve(path, Reply{status, std::move(body)});
    }
    void remove(const std::string& path) {
        std::lock_guard lock(mutex_);
        replies_.erase(path);
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        // A path never requested reads as 0; remove() drops a reply but leaves its count.
        return hits_[path];
    }
    std::string url(const std::string& target) const {
        return scheme_ + "://127.0.0.1:" + std::to_string(port_) + target;
    }
    int port() const { return port_; }

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, int> hits_;
};

// Listens on loopback and never accepts: connections complete in the kernel's backlog and
// then hear nothing, so only the total time-out ends a request.
class SilentHost {
public:
    SilentHost() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which lets the kernel pick a free one; getsockname then reads back
        // which.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(::listen(fd_, 16), 0);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentHost() { ::close(fd_); }
    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A loopback port that nothing listens on (bound, then released).
inline int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A name ending in a slash makes a directory entry and its data is ignored. For a symlink, data is
// the link's target.
struct ZipEntry {
    std::string name;
    std::string data;
    bool symlink = false;
};

// Builds a zip in memory (through a temporary file) with the names exactly as given.
inline std::string makeZip(const std::vector<ZipEntry>& entries, const std::string& scratchDir) {
    // The name is fixed, so calls that share a scratchDir must run one after another.
    std::string path = scratchDir + "/package-build.zip";
    std::filesystem::create_directories(scratchDir);
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(za, nullptr);
    if (!za) return {};
    for (const auto& e : entries) {
        zip_int64_t idx;
        if (!e.name.empty() && e.name.back() == '/') {
            idx = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // libzip does not copy the buffer and reads it only in zip_close, so the entries must
            // stay alive and unchanged until then.
            zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
            // An entry whose name is already present replaces the earlier one, so names must be
            // unique or the count check below fails.
            idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
            // The archive takes over the source only when the add succeeds; after a failure it is
            // still ours to free.
            if (idx < 0) zip_source_free(src);
        }
        EXPECT_GE(idx, 0) << "cannot add " << e.name << ": " << zip_strerror(za);
        if (idx >= 0 && e.symlink) {
            // For Unix entries the file mode sits in the upper 16 bits of the attributes: octal
            // 120777 is 0xA1FF, stored as 0xA1FF0000.
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
    }
    // The file is written here, so the check and the read below must follow it.
    EXPECT_EQ(zip_close(za), 0);
    // The tests rely on hostile names reaching the archive unchanged.
    if (zip_t* check = zip_open(path.c_str(), ZIP_RDONLY, &err)) {
        EXPECT_EQ(zip_get_num_entries(check, 0), static_cast<zip_int64_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            // The raw flag returns the stored bytes without any conversion of encoding, and
            // indexes follow the order of adding.
            const char* stored = zip_get_name(check, i, ZIP_FL_ENC_RAW);
            EXPECT_STREQ(stored, entries[i].name.c_str());
        }
        zip_discard(check);
    }
    std::string bytes = readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

inline std::string toHex(const unsigned char* data, size_t n) {
    // sodium_bin2hex also writes a terminating zero and needs room for it: two bytes take five
    // characters, and pop_back leaves the four digits.
    std::string hex(n * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), data, n);
    hex.pop_back();
    return hex;
}

class Signer {
public:
    Signer() {
        // sodium_init returns 1 when the library is already set up, so a second Signer passes as
        // well.
        EXPECT_GE(sodium_init(), 0);
        // Each Signer draws a fresh random pair, so its signatures verify only against its own
        // publicKeyHex().
        crypto_sign_keypair(pk_, sk_);
    }
    std::string publicKeyHex() const { return toHex(pk_, sizeof pk_); }
    std::string signHex(const std::string& message) const {
        unsigned char sig[crypto_sign_BYTES];
        // The signature is detached, leaving the message as it is. Its length is constant, so no
        // length is asked for: 64 bytes, or 128 hex digits.
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                             message.size(), sk_);
        return toHex(sig, sizeof sig);
    }

private:
    unsigned char pk_[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk_[crypto_sign_SECRETKEYBYTES];
};

}  // namespace services_test
