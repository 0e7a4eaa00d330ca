#pragma once

#include <memory>
#include <string>

namespace mserver {

class Connection;

// What a TCP endpoint does with the lines its connections receive. All calls come from the
// handler executor the endpoint was opened with (the service's game thread), never from the
// network thread.
class LineHandler {
public:
    virtual ~LineHandler() = default;
    virtual void onLine(const std::shared_ptr<Connection>& connection, std::string line) = 0;
    // A line longer than the limit was dropped.
    virtual void onOversizedLine(const std::shared_ptr<Connection>& connection) = 0;
    virtual void onClosed(const std::shared_ptr<Connection>& connection) = 0;
};

}  // namespace mserver
