/*
 * Fetches a text over HTTP, puts it in the store when it is usable and tells the caller through a
 * callback. The object keeps a single request handle, which a new check, cancel() and the
 * destructor all cancel.
 */
#include "native/login/ReadFileStringManager.h"

#include "engine/core/Log.h"
#include "native/store/GlobalData.h"

namespace mora {

engine::RefPtr<ReadFileStringManager> ReadFileStringManager::create(const std::string& address) {
    return engine::RefPtr<ReadFileStringManager>(new ReadFileStringManager(address));
}

ReadFileStringManager::~ReadFileStringManager() {
    request_.cancel();
}

void ReadFileStringManager::setConnectionTimeout(int seconds) {
    // Zero or a negative number of seconds becomes 1.
    options_.connectTimeout = std::chrono::seconds(seconds > 0 ? seconds : 1);
}

void ReadFileStringManager::checkUpdate(std::function<void(bool)> done) {
    request_.cancel();
    // Announcements are short texts; anything larger is not one.
    options_.maxBodyBytes = 256 * 1024;
    request_ = engine::HttpClient::getInstance()->get(
        address_, options_,
        [done = std::move(done), address = address_](const engine::HttpResult& result) {
            // A 2xx answer with an empty body counts as no text, so it does not overwrite the
            // announcement in the store.
            bool got = result.isSuccessStatus() && !result.body.empty();
            if (got) {
                // Stored before done runs, so the callback can already read the new text from the
                // store.
                GlobalData::getInstance()->setAnnouncement(result.body);
            } else {
                engine::log("announcement: no text from %s (status %ld%s%s)", address.c_str(),
                            result.status, result.error.empty() ? "" : ", ", result.error.c_str());
            }
            if (done) done(got);
        },
        this);
}

void ReadFileStringManager::cancel() {
    request_.cancel();
}

}  // namespace mora
