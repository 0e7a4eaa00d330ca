#pragma once
// The client's one link to a server (the login server, then a game server). Lines go out
// through a Transport; answers are parsed where they arrive and applied on the main thread
// through engine::MainThreadQueue, one answer at a time, in arrival order.
//
// A lost or refused link is reported once, as "Error_Info" with kConnectionLostCode.
// Requests made while the link is down are dropped and logged, except that the first one
// after a loss reconnects once to the last address and goes out on the new link. A dropped
// request reports the code too, once until a link comes up again (the first request made
// before any connection, or after a disconnect, is not lost without a word).
#include <cstdint>
#include <memory>
#include <string>

#include "native/net/Transport.h"

namespace mora {

class ServerConnection {
public:
    static constexpr int kConnectionLostCode = 10001;
    enum class State { Idle, Connecting, Up, Lost };

    ServerConnection();
    ~ServerConnection();

    // Replaces the transport (the TCP one by default); closes any session of the old one.
    void setTransport(std::unique_ptr<Transport> transport);
    Transport* transport() const { return transport_.get(); }

    // Opens a link to "host:port"; keeps the current one when it is up (or opening) to the
    // same address.
    void connect(const std::string& addr);
    void disconnect();
    // False when the line was dropped.
    bool send(const std::string& line);

    State state() const { return control_->state; }
    const std::string& lastAddress() const { return lastAddr_; }

private:
    struct Control {
        uint64_t generation = 0;
        State state = State::Idle;
        bool lossReported = false;
        bool reconnectUsed = false;
    };
    class Session;

    static void reportLoss(Control& c);
    void startSession(const std::string& addr);
    Transport& ensureTransport();

    std::shared_ptr<Control> control_;
    std::unique_ptr<Transport> transport_;
    std::string lastAddr_;
};

}  // namespace mora
