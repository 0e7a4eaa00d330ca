#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/net/Answer.h"
#include "server/net/LineHandler.h"
#include "server/net/Request.h"

namespace mserver {

// The common part of the login server and the game servers: parses each line, hands the
// request to the handler of its op, and answers faults with an error code so the connection
// stays usable. A handler that throws costs its request a server-error answer, nothing more.
class RequestServer : public LineHandler {
public:
    struct Codes {
        int invalidParameter;
        int serverError;
        int unknownRequest;
    };

    void onLine(const std::shared_ptr<Connection>& connection, std::string line) override;
    void onOversizedLine(const std::shared_ptr<Connection>& connection) override;

    static void reply(const std::shared_ptr<Connection>& connection, const Answer& answer);
    // The ops it answers, in order.
    std::vector<std::string> ops() const;

protected:
    using Handler = std::function<void(const std::shared_ptr<Connection>&, const Request&)>;

    explicit RequestServer(Codes codes) : codes_(codes) {}

    // op is the request name, or "package:<code>" for a package of that protocol code.
    void addOp(const std::string& op, Handler handler);
    // Runs work for a request whose answer comes later (or from another thread) with the same
    // protection as a direct handler.
    void guarded(const std::shared_ptr<Connection>& connection, int64_t seq,
                 const std::function<void()>& work);
    const Codes& codes() const { return codes_; }

private:
    Codes codes_;
    std::unordered_map<std::string, Handler> handlers_;
};

}  // namespace mserver
