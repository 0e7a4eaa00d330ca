/*
 * Turns one line of JSON into a Request, or into nothing when any check fails. Nesting is measured
 * on the raw text before the parser sees it, then "seq", "op" and the arguments are checked in
 * that order. A "package" request carries its arguments as JSON text inside a string, which goes
 * through the same depth check and parse again.
 */
#include "server/net/Request.h"

namespace mserver {
namespace {

constexpr int kMaxDepth = 32;
constexpr size_t kMaxOpName = 64;
// Doubles hold each whole number up to this bound exactly; the bound itself is accepted.
constexpr int64_t kMaxSeq = (int64_t{1} << 53);

// The parser would follow any nesting; copies and lookups of such values recurse, so deep
// documents are refused before parsing.
bool shallowEnough(std::string_view text) {
    // Brackets inside strings do not count, and an escaped quote does not end a string. The 33rd
    // level open at once is refused; mismatched brackets are left to the parser.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// A number written with a fraction or exponent, such as 5.0, is floating point to the parser and
// yields nothing.
std::optional<int64_t> readInteger(const nlohmann::json& value) {
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_unsigned()) {
        auto u = value.get<uint64_t>();
        if (u <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(u);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Request> Request::parse(std::string_view line, int64_t& seq) {
    seq = 0;
    if (!shallowEnough(line)) return std::nullopt;
    auto doc = nlohmann::json::parse(line, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;

    auto seqIt = doc.find("seq");
    if (seqIt == doc.end()) return std::nullopt;
    auto seqValue = readInteger(*seqIt);
    if (!seqValue || *seqValue < 0 || *seqValue > kMaxSeq) return std::nullopt;
    // Set before the remaining checks, so the caller learns the number even of a refused request:
    // {"seq":7} returns nothing but leaves 7 here.
    seq = *seqValue;

    auto opIt = doc.find("op");
    if (opIt == doc.end() || !opIt->is_string()) return std::nullopt;
    Request request;
    request.seq = seq;
    request.op = opIt->get<std::string>();
    if (request.op.empty() || request.op.size() > kMaxOpName) return std::nullopt;

    if (request.op == "package") {
        auto codeIt = doc.find("code");
        auto textIt = doc.find("text");
        if (codeIt == doc.end() || textIt == doc.end() || !textIt->is_string()) {
            return std::nullopt;
        }
        auto code = readInteger(*codeIt);
        if (!code || *code < 104 || *code > 110) return std::nullopt;
        request.code = static_cast<int>(*code);
        const auto& text = textIt->get_ref<const std::string&>();
        // The first scan skipped this text as a string, so its own nesting is still unmeasured.
        if (!shallowEnough(text)) return std::nullopt;
        auto body = nlohmann::json::parse(text, nullptr, false);
        if (body.is_discarded() || !body.is_object()) return std::nullopt;
        request.args = std::move(body);
        return request;
    }

    auto argsIt = doc.find("args");
    if (argsIt != doc.end()) {
        if (!argsIt->is_object()) return std::nullopt;
        request.args = std::move(*argsIt);
    }
    return request;
}

}  // namespace mserver
