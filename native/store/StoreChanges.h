#pragma once
// The change kinds of server answers. read() validates one change (it may run off the main
// thread and touches no store); the closure it gives applies the change to the current store
// on the main thread and cannot fail. A feature reads its kinds in a <Feature>Changes class
// of its own folder and adds that class to the table in the .cpp.
#include <functional>
#include <string>
#include <vector>

#include "native/store/JsonRead.h"

namespace mora {

class GlobalData;

class StoreChanges {
public:
    using Apply = std::function<void(GlobalData&)>;
    enum class Result { Ok, UnknownKind, Invalid };

    struct Change {
        std::string kind;
        Apply apply;
        bool touchesRole = false;  // take the old-role copy before it
    };

    static Result read(const std::string& kind, Json value, Change& out);
    // The kinds read() knows, in order.
    static std::vector<std::string> kinds();
};

}  // namespace mora
