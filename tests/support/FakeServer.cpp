/*
 * Plays the game server in tests, behind the client's Transport interface. A line that the client
 * sends passes through FakeTransport to State::received(), which records it, picks a reply and
 * hands that to the client's sink within the same call. Tests script the replies in advance, push
 * lines of their own or cut the connection. The State is shared by the server and its transports,
 * so a transport that the client still holds stays valid after the server is gone.
 */
#include "tests/support/FakeServer.h"

#include "native/net/TranscodingSend.h"

namespace mora::test {

struct FakeServer::State {
    // Set only while connected; a null sink is what "not connected" means throughout.
    std::shared_ptr<TransportSink> sink;
    bool refuse = false;
    std::vector<std::string> opened;
    std::vector<Request> requests;
    std::map<std::string, std::deque<Json>> queued;
    std::map<std::string, Responder> responders;

    // Without a connection the line is dropped silently and not kept for later.
    void deliver(const std::string& line) {
        if (sink) sink->onLine(line);
    }

    void received(const std::string& line) {
        Request request;
        request.line = line;
        // Parsing without exceptions: a malformed line gives a value that is no object, and the
        // request is still recorded with its raw text and default fields.
        Json message = Json::parse(line, nullptr, false);
        if (message.is_object()) {
            request.op = message.value("op", "");
            request.seq = message.value("seq", 0);
            request.args = message.value("args", Json::object());
            request.code = message.value("code", 0);
            request.text = message.value("text", "");
        }
        // Recorded before a reply is chosen, so requests without an answer are kept too, and a
        // responder finds its own request in the list.
        requests.push_back(request);

        std::optional<Json> reply;
        // Queued answers go first, one per request in the order added; the responder steps in when
        // the queue is empty. With one queued answer and a responder, the first request gets the
        // former and the second the latter.
        if (auto q = queued.find(request.op); q != queued.end() && !q->second.empty()) {
            reply = std::move(q->second.front());
            q->second.pop_front();
        } else if (auto r = responders.find(request.op); r != responders.end()) {
            reply = r->second(request);
        }
        if (reply) {
            (*reply)["seq"] = request.seq;
            // The seq always comes from the request, whatever the scripted answer holds; a
            // "package" reply echoes the request's code as well.
            if (request.op == "package") (*reply)["code"] = request.code;
            deliver(reply->dump());
        }
    }
};

class FakeServer::FakeTransport : public Transport {
public:
    explicit FakeTransport(std::shared_ptr<State> state) : state_(std::move(state)) {}

    // The address is noted even when the connection is refused. A refused sink is told so but
    // never stored. An accepted one is stored before onConnected(), so the client can send from
    // within that callback.
    void open(const std::string& addr, std::shared_ptr<TransportSink> sink) override {
        state_->opened.push_back(addr);
        state_->sink.reset();
        if (state_->refuse) {
            sink->onClosed("refused by the fake server");
            return;
        }
        state_->sink = std::move(sink);
        state_->sink->onConnected();
    }

    // The client's sink only parses and queues, so answering here still applies the answer
    // on the next frame.
    void send(const std::string& line) override {
        if (state_->sink) state_->received(line);
    }

    // Closing from the client's side does not call onClosed(), unlike dropConnection().
    void close() override { state_->sink.reset(); }

private:
    std::shared_ptr<State> state_;
};

FakeServer::FakeServer() : state_(std::make_shared<State>()) {}

// Transports may still hold the State; with the sink gone, their sends no longer reach a
// responder, which may refer to destroyed objects.
FakeServer::~FakeServer() {
    state_->sink.reset();
}

std::unique_ptr<Transport> FakeServer::transport() {
    return std::make_unique<FakeTransport>(state_);
}

// Applies to the current TranscodingSend instance only; once that is destroyed, install again.
void FakeServer::install() {
    TranscodingSend::getInstance()->setTransport(transport());
}

void FakeServer::answer(const std::string& op, Json answer) {
    state_->queued[op].push_back(std::move(answer));
}

// One responder per op: a later one replaces the earlier.
void FakeServer::onRequest(const std::string& op, Responder responder) {
    state_->responders[op] = std::move(responder);
}

void FakeServer::push(Json answer) {
    if (!answer.contains("seq")) answer["seq"] = 0;
    state_->deliver(answer.dump());
}

void FakeServer::pushRaw(const std::string& line) {
    state_->deliver(line);
}

// Affects later calls of open(); a connection already made stays up.
void FakeServer::setRefuseConnections(bool refuse) {
    state_->refuse = refuse;
}

void FakeServer::dropConnection() {
    // The sink is moved out first, so the server already counts as disconnected during onClosed(),
    // and a reconnect from that callback is not wiped afterwards.
    auto sink = std::move(state_->sink);
    state_->sink.reset();
    if (sink) sink->onClosed("dropped by the fake server");
}

bool FakeServer::isConnected() const {
    return state_->sink != nullptr;
}

std::vector<std::string> FakeServer::openedAddresses() const {
    return state_->opened;
}

const std::vector<FakeServer::Request>& FakeServer::requests() const {
    return state_->requests;
}

std::vector<FakeServer::Request> FakeServer::requestsOf(const std::string& op) const {
    std::vector<Request> out;
    for (const auto& r : state_->requests) {
        if (r.op == op) out.push_back(r);
    }
    return out;
}

// Searches from the newest back; an empty op matches any request. The pointer is into the live
// list, so do not keep it past the next request or clearRequests().
const FakeServer::Request* FakeServer::lastRequest(const std::string& op) const {
    for (auto it = state_->requests.rbegin(); it != state_->requests.rend(); ++it) {
        if (op.empty() || it->op == op) return &*it;
    }
    return nullptr;
}

void FakeServer::clearRequests() {
    state_->requests.clear();
}

Json FakeServer::change(const std::string& kind, Json value) {
    return Json{{"kind", kind}, {"value", std::move(value)}};
}

Json FakeServer::event(const std::string& name) {
    return Json{{"name", name}};
}

Json FakeServer::event(const std::string& name, const std::string& message) {
    return Json{{"name", name}, {"message", message}};
}

Json FakeServer::eventTag(const std::string& name, int tag) {
    return Json{{"name", name}, {"tag", tag}};
}

// Leaves out seq, which received() or push() fills in.
Json FakeServer::answerOf(std::vector<Json> changes, std::vector<Json> events) {
    return Json{{"changes", Json(std::move(changes))}, {"events", Json(std::move(events))}};
}

}  // namespace mora::test
