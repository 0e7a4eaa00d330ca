/*
 * Turns each received line into a call of the handler registered for it, and answers the line
 * itself when that cannot be done. A line goes through Request::parse, then a lookup in handlers_
 * by op or package code, then guarded, which turns an exception into an error answer. On success
 * nothing is sent from here: a handler sends its own answer through reply. An op must be added
 * before a request for it can be answered.
 */
#include "server/net/RequestServer.h"

#include <algorithm>

#include "server/ServerLog.h"
#include "server/net/Connection.h"

namespace mserver {

void RequestServer::addOp(const std::string& op, Handler handler) {
    // Adding an op a second time replaces its earlier handler.
    handlers_[op] = std::move(handler);
}

std::vector<std::string> RequestServer::ops() const {
    std::vector<std::string> names;
    for (const auto& entry : handlers_) names.push_back(entry.first);
    // The map keeps no order of its own, so the names are sorted here.
    std::sort(names.begin(), names.end());
    return names;
}

void RequestServer::reply(const std::shared_ptr<Connection>& connection, const Answer& answer) {
    connection->send(answer.toLine());
}

void RequestServer::onLine(const std::shared_ptr<Connection>& connection, std::string line) {
    int64_t seq = 0;
    auto request = Request::parse(line, seq);
    // parse has set seq as far as it could: {"op":7,"seq":8} is refused under seq 8, plain garbage
    // under 0.
    if (!request) {
        reply(connection, Answer(seq).error(codes_.invalidParameter));
        return;
    }
    // A package is handled under "package:<code>".
    auto it = handlers_.find(request->code != 0 ? "package:" + std::to_string(request->code)
                                                : request->op);
    if (it == handlers_.end()) {
        reply(connection, Answer(seq, request->code).error(codes_.unknownRequest));
        return;
    }
    guarded(connection, seq, [&] { it->second(connection, *request); });
}

void RequestServer::onOversizedLine(const std::shared_ptr<Connection>& connection) {
    // The request's seq went with the dropped line, so the refusal goes out as a push.
    reply(connection, Answer(0).error(codes_.invalidParameter));
}

void RequestServer::guarded(const std::shared_ptr<Connection>& connection, int64_t seq,
                            const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        ServerLog::warn(std::string("request failed: ") + e.what());
        reply(connection, Answer(seq).error(codes_.serverError));
    }
}

}  // namespace mserver
