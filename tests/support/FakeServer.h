#pragma once
// A scripted server for tests. It plugs in as the transport of mora::TranscodingSend,
// records every request (operation and arguments, or code and package text) and answers
// with what the test scripted. Answers go through the client's real parser and are applied
// on the next frame (the main-thread queue), never inside the send.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "native/net/Transport.h"

namespace mora::test {

using Json = nlohmann::json;

class FakeServer {
public:
    struct Request {
        std::string op;    // "package" for luaSend
        Json args;         // named requests
        int code = 0;      // package requests
        std::string text;  // package text
        int seq = 0;
        std::string line;  // as it came over the wire
    };
    // Given the request, the answer object ({"changes":[...],"events":[...]}; its seq is
    // filled in), or nothing to stay silent.
    using Responder = std::function<std::optional<Json>(const Request&)>;

    FakeServer();
    ~FakeServer();

    // A transport bound to this server, for TranscodingSend::setTransport.
    std::unique_ptr<Transport> transport();
    // Puts this server in place on mora::TranscodingSend::getInstance().
    void install();

    // The next request of `op` gets this answer (answers of one op are used in order).
    void answer(const std::string& op, Json answer);
    // Every request of `op` without a queued answer is passed to the responder.
    void onRequest(const std::string& op, Responder responder);
    // An unasked answer (seq 0 unless the object has one), or a raw line as sent.
    void push(Json answer);
    void pushRaw(const std::string& line);

    // Connections: refused from now on; the current one dropped (the client sees a loss).
    void setRefuseConnections(bool refuse);
    void dropConnection();
    bool isConnected() const;
    // Addresses the client opened, in order.
    std::vector<std::string> openedAddresses() const;

    const std::vector<Request>& requests() const;
    std::vector<Request> requestsOf(const std::string& op) const;
    // The last request of op (any op when empty); nullptr when none.
    const Request* lastRequest(const std::string& op = "") const;
    void clearRequests();

    // Builders for answers.
    static Json change(const std::string& kind, Json value);
    static Json event(const std::string& name);
    static Json event(const std::string& name, const std::string& message);
    static Json eventTag(const std::string& name, int tag);
    static Json answerOf(std::vector<Json> changes, std::vector<Json> events);

private:
    class FakeTransport;
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mora::test
