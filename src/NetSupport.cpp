/*
 * Builds a package text by appending to one string, and logs received answers. beginEntry writes
 * the separator and the key, its caller appends the value, and encode closes the object once.
 */
#include "src/NetSupport.h"

#include "engine/core/Log.h"

namespace mora {

// When this returns false the caller must append nothing, or its value would land behind the
// closing brace.
bool NetPackage::beginEntry(std::string_view key) {
    if (encoded_) {
        engine::log("NetPackage: entry \"%.*s\" added after encode, dropped",
                    static_cast<int>(key.size()), key.data());
        return false;
    }
    if (hasEntry_) text_ += ',';
    text_ += "\n\"";
    text_ += key;
    text_ += "\":";
    hasEntry_ = true;
    return true;
}

NetPackage& NetPackage::add(std::string_view key, int64_t value) {
    if (beginEntry(key)) text_ += std::to_string(value);
    return *this;
}

std::string NetPackage::encode() {
    if (!encoded_) {
        text_ += "\n}\n";
        encoded_ = true;
        engine::logDebug("NetPackage: %s", text_.c_str());
    }
    return text_;
}

void netRecv(int protocolCode, const std::string& data) {
    engine::logDebug("netRecv: code %d, %zu bytes", protocolCode, data.size());
}

}  // namespace mora
