/*
 * Keeps settings as a JSON object in memory, behind a single instance created on first use.
 * Construction fixes the path from the environment and loads the file; getters then check the
 * stored type and fall back to the caller's default, while setters change memory only. flush() is
 * the only step that writes settings out, so changes made since the last one are lost when the
 * instance is destroyed. A file that does not hold a JSON object is renamed, and if that fails,
 * flush() refuses to write for the life of the instance.
 */
#include "engine/core/UserDefault.h"

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

UserDefault* s_instance = nullptr;

// An unset variable and an empty one both come back empty, so the caller falls through to its next
// choice in either case.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!s_instance) s_instance = new UserDefault();
    return s_instance;
}

// Lets a caller check for the store without creating it, which would read the file.
UserDefault* UserDefault::instanceIfAny() {
    return s_instance;
}

// The next getInstance() builds a new store, working out the path and reading the file again.
void UserDefault::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

std::string UserDefault::defaultFilePath() {
    std::string dir = env("MORA_CONFIG_HOME");
    if (dir.empty()) {
        std::string xdg = env("XDG_CONFIG_HOME");
        if (!xdg.empty()) {
            // Only the shared configuration directories get a mora subfolder; MORA_CONFIG_HOME is
            // used as it is.
            dir = xdg + "/mora";
        } else {
            std::string home = env("HOME");
            dir = (home.empty() ? std::string("/tmp") : home) + "/.config/mora";
        }
    }
    // dir cannot be empty here, as back() requires: each branch above has filled it.
    if (dir.back() != '/') dir += '/';
    return dir + "settings.json";
}

UserDefault::UserDefault() : path_(defaultFilePath()) {
    load();
}

void UserDefault::load() {
    std::error_code ec;
    // With an error code the check does not throw; a path that cannot be examined counts as
    // missing.
    if (!std::filesystem::exists(path_, ec)) return;
    // Read directly: the settings file is never looked up through the search path.
    auto text = FileUtils::getInstance()->getStringFromFile(path_);
    nlohmann::json parsed =
        text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json(nullptr);
    // Covers three cases: a failed read (null), bad syntax (a discarded value, since parse
    // exceptions are off) and valid JSON of another kind, such as an array.
    if (!parsed.is_object()) {
        keepAside();
        return;
    }
    values_ = std::move(parsed);
}

void UserDefault::keepAside() {
    // The player's file stays where they can find it; the next flush writes a new one.
    const std::string bad = getBadFilePath();
    std::error_code ec;
    // Clears an earlier kept file, or a directory of that name, that could block the rename. Its
    // error is not checked because rename sets ec afresh.
    std::filesystem::remove_all(bad, ec);
    std::filesystem::rename(path_, bad, ec);
    if (ec) {
        keepFile_ = true;
        log("UserDefault: %s is not a valid settings file and cannot be kept as %s (%s); "
            "starting with empty settings that are not saved",
            path_.c_str(), bad.c_str(), ec.message().c_str());
        return;
    }
    log("UserDefault: %s is not a valid settings file; kept as %s, starting with empty settings",
        path_.c_str(), bad.c_str());
}

void UserDefault::logIgnored(const std::string& key, const std::string& why,
                             const std::string& usedInstead) const {
    auto it = values_.find(key);
    // An absent key is the normal case for a default, so nothing is logged.
    if (it == values_.end()) return;
    // Enough of the value to recognise it; the log line stays one short line.
    constexpr size_t kShown = 60;
    std::string value = it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (value.size() > kShown) value = value.substr(0, kShown) + "...";
    // The shortened value is part of the once-only key: a changed value is logged again, but not
    // if it differs only past the cut.
    logOnce("settings:" + key + "=" + value, "settings: %s %s ignored (%s); using %s", key.c_str(),
            value.c_str(), why.c_str(), usedInstead.c_str());
}

// The result points into values_, so it must be used before the store changes; the getters copy
// from it at once. Taking the type test as a member pointer lets them all share this lookup.
const nlohmann::json* UserDefault::typed(const std::string& key, bool (nlohmann::json::*is)() const,
                                         const char* why, const nlohmann::json& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    if (((*it).*is)()) return &*it;
    logIgnored(key, why, def.dump());
    return nullptr;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) const {
    const auto* v = typed(key, &nlohmann::json::is_string, "not a text", def);
    return v ? v->get<std::string>() : def;
}

int UserDefault::getIntegerForKey(const std::string& key, int def) const {
    // The test goes by stored type, not value: 3 passes, while 3.0 is a float and gives the
    // default.
    const auto* v = typed(key, &nlohmann::json::is_number_integer, "not a whole number", def);
    if (!v) return def;
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    // Unsigned values are compared as unsigned because a huge one read as int64_t could wrap:
    // 18446744073709551615 would become -1 and seem to fit.
    const bool fits = v->is_number_unsigned()
                          ? v->get<uint64_t>() <= static_cast<uint64_t>(kMax)
                          : v->get<int64_t>() >= kMin && v->get<int64_t>() <= kMax;
    if (fits) return static_cast<int>(v->get<int64_t>());
    logIgnored(key, "too large", std::to_string(def));
    return def;
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) const {
    const auto* v = typed(key, &nlohmann::json::is_boolean, "not true or false", def);
    return v ? v->get<bool>() : def;
}

float UserDefault::getFloatForKey(const std::string& key, float def) const {
    // Accepts whole numbers too, so a stored 2 reads as 2.0.
    const auto* v = typed(key, &nlohmann::json::is_number, "not a number", def);
    return v ? v->get<float>() : def;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    // Replaces whatever was under the key, even a value of another type.
    values_[key] = value;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    values_[key] = value;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    values_[key] = value;
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    values_[key] = value;
}

void UserDefault::deleteValueForKey(const std::string& key) {
    // Erasing an absent key does nothing.
    values_.erase(key);
}

bool UserDefault::flush() {
    // The unreadable file is still at path_, and writing would destroy the player's only copy.
    if (keepFile_) return false;
    // Strings set by the game are stored as they are; invalid UTF-8 is replaced rather
    // than failing the whole write.
    std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    return FileUtils::getInstance()->writeStringToFile(text + "\n", path_);
}

}  // namespace engine
