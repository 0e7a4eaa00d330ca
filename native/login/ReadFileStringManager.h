#pragma once
// Fetches the announcement text of the channel over HTTP, off the frame thread. The board
// adds the fetcher as a child; when the board (and with it the fetcher) is gone before the
// answer, the answer is dropped.
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/services/HttpClient.h"

namespace mora {

class ReadFileStringManager : public engine::Node {
public:
    static engine::RefPtr<ReadFileStringManager> create(const std::string& address);
    ~ReadFileStringManager() override;

    void setConnectionTimeout(int seconds);
    // Starts the fetch; `done` runs on the main thread with true when a non-empty text came
    // with a 2xx status (then GlobalData::getAnnoucement() holds it). A failure, a time-out
    // or an empty body gives false. A new check cancels one still running.
    void checkUpdate(std::function<void(bool)> done);
    void cancel();

    const std::string& getAddress() const { return address_; }

private:
    explicit ReadFileStringManager(std::string address) : address_(std::move(address)) {}

    std::string address_;
    engine::HttpOptions options_;
    engine::HttpRequest request_;
};

}  // namespace mora
