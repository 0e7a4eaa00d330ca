#include "native/net/ServerConnection.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "native/net/TcpTransport.h"
#include "native/net/WireAnswer.h"
#include "native/store/GlobalData.h"

namespace mora {

// Hands one session's events to the main thread; once the connection has moved on to
// another session (or gone), what is still queued for this one is dropped there.
class ServerConnection::Session : public TransportSink {
public:
    Session(std::weak_ptr<Control> control, uint64_t generation)
        : control_(std::move(control)), generation_(generation) {}

    void onConnected() override {
        post([](Control& c) {
            c.state = State::Up;
            c.lossReported = false;
            c.reconnectUsed = false;
        });
    }

    void onLine(std::string line) override {
        std::string error;
        auto answer = WireAnswer::parse(line, &error);
        if (!answer) {
            size_t shown = std::min<size_t>(line.size(), 80);
            post([error, head = line.substr(0, shown)](Control&) {
                engine::log("net: answer dropped (%s): %s", error.c_str(), head.c_str());
            });
            return;
        }
        post([answer = std::make_shared<WireAnswer>(std::move(*answer))](Control&) {
            answer->apply();
        });
    }

    void onOversizedLine() override {
        post([](Control&) { engine::log("net: answer longer than 1 MiB dropped"); });
    }

    void onClosed(const std::string& reason) override {
        post([reason](Control& c) {
            if (c.state == State::Idle) return;
            engine::log("net: connection lost (%s)", reason.c_str());
            c.state = State::Lost;
            reportLoss(c);
        });
    }

private:
    template <class Fn>
    void post(Fn fn) {
        engine::MainThreadQueue::instance().post(
            [control = control_, generation = generation_, fn = std::move(fn)] {
                auto c = control.lock();
                if (c && c->generation == generation) fn(*c);
            });
    }

    std::weak_ptr<Control> control_;
    uint64_t generation_;
};

void ServerConnection::reportLoss(Control& c) {
    if (c.lossReported) return;
    c.lossReported = true;
    GlobalData::getInstance()->setMessage("Error_Info", std::to_string(kConnectionLostCode));
    engine::Director::getInstance()->getEventDispatcher().dispatchCustom("Error_Info");
}

ServerConnection::ServerConnection() : control_(std::make_shared<Control>()) {}

ServerConnection::~ServerConnection() {
    ++control_->generation;
    if (transport_) transport_->close();
}

void ServerConnection::setTransport(std::unique_ptr<Transport> transport) {
    if (transport_) transport_->close();
    ++control_->generation;
    control_->state = State::Idle;
    transport_ = std::move(transport);
}

Transport& ServerConnection::ensureTransport() {
    if (!transport_) transport_ = std::make_unique<TcpTransport>();
    return *transport_;
}

void ServerConnection::connect(const std::string& addr) {
    // Asked again for the link it is on or opening (a second tap on the enter button): it
    // stays, so both taps' requests go out on one link, in order, and the entry ticket the
    // first spent is not needed by a fresh link.
    if (addr == lastAddr_ && (control_->state == State::Up || control_->state == State::Connecting))
        return;
    lastAddr_ = addr;
    control_->lossReported = false;
    control_->reconnectUsed = false;
    startSession(addr);
}

void ServerConnection::startSession(const std::string& addr) {
    uint64_t generation = ++control_->generation;
    control_->state = State::Connecting;
    ensureTransport().open(addr, std::make_shared<Session>(control_, generation));
}

void ServerConnection::disconnect() {
    ++control_->generation;
    control_->state = State::Idle;
    control_->lossReported = false;
    if (transport_) transport_->close();
}

bool ServerConnection::send(const std::string& line) {
    switch (control_->state) {
        case State::Connecting:
        case State::Up:
            transport_->send(line);
            return true;
        case State::Lost:
            if (!control_->reconnectUsed && !lastAddr_.empty()) {
                control_->reconnectUsed = true;
                engine::log("net: reconnecting to %s", lastAddr_.c_str());
                startSession(lastAddr_);
                transport_->send(line);
                return true;
            }
            break;
        case State::Idle:
            break;
    }
    // The player hears once that the link is down, whether a loss or a drop tells first.
    reportLoss(*control_);
    return false;
}

}  // namespace mora
