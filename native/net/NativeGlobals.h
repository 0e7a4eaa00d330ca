#pragma once
// The native layer's global functions: the download directory of installed updates and the
// netRecv hook that is called with every received answer.
#include <functional>
#include <string>

namespace mora {

// <writable path>/download/ with its src/ and res/ subdirectories, created when missing.
// Returns the directory path (ending in '/'), or "" when it cannot be created.
std::string createDownloadDir();
// Removes the directory and everything in it; false when something is left.
bool deleteDownloadDir(const std::string& path);

// Called on the main thread with the protocol code of each answer (0 for named requests and
// pushes) and its text, before the answer is applied.
using NetRecvHandler = std::function<void(int protocolCode, const std::string& data)>;
void setNetRecv(NetRecvHandler handler);
void callNetRecv(int protocolCode, const std::string& data);

}  // namespace mora
