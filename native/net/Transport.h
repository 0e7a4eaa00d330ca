#pragma once
// What carries wire lines between the client and a server: TCP in the game, a scripted fake
// in tests. A transport runs one session at a time; open() starts a new one and the previous
// session's sink hears nothing more.
#include <memory>
#include <string>

namespace mora {

// Receives one session's events. Called on whatever thread the transport uses.
class TransportSink {
public:
    virtual ~TransportSink() = default;
    virtual void onConnected() = 0;
    // One line without its newline.
    virtual void onLine(std::string line) = 0;
    // A line longer than the limit was dropped whole.
    virtual void onOversizedLine() = 0;
    // The session ended without close(): refused, timed out, or lost.
    virtual void onClosed(const std::string& reason) = 0;
};

class Transport {
public:
    virtual ~Transport() = default;
    // Starts connecting to "host:port". Lines sent before the session is up are kept and go
    // out once it is.
    virtual void open(const std::string& addr, std::shared_ptr<TransportSink> sink) = 0;
    // One line; the transport appends the newline.
    virtual void send(const std::string& line) = 0;
    // Ends the session quietly (no onClosed).
    virtual void close() = 0;
};

}  // namespace mora
