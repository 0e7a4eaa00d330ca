#include "engine/core/UserDefault.h"

#include <cstdlib>
#include <limits>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

UserDefault* s_instance = nullptr;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

}  // namespace

UserDefault* UserDefault::getInstance() {
    if (!s_instance) s_instance = new UserDefault();
    return s_instance;
}

UserDefault* UserDefault::instanceIfAny() {
    return s_instance;
}

void UserDefault::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

std::string UserDefault::defaultFilePath() {
    std::string dir = env("MORA_CONFIG_HOME");
    if (dir.empty()) {
        std::string xdg = env("XDG_CONFIG_HOME");
        if (!xdg.empty()) {
            dir = xdg + "/mora";
        } else {
            std::string home = env("HOME");
            dir = (home.empty() ? std::string("/tmp") : home) + "/.config/mora";
        }
    }
    if (dir.back() != '/') dir += '/';
    return dir + "settings.json";
}

UserDefault::UserDefault() : path_(defaultFilePath()) {
    load();
}

void UserDefault::load() {
    // Read directly: the settings file is never looked up through the search path.
    auto text = FileUtils::getInstance()->getStringFromFile(path_);
    if (!text) return;
    nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        log("UserDefault: %s is not a valid settings file; starting with empty settings",
            path_.c_str());
        return;
    }
    values_ = std::move(parsed);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : def;
}

int UserDefault::getIntegerForKey(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (it->is_number_unsigned()) {
        auto v = it->get<uint64_t>();
        return v <= static_cast<uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(v)
                                                                           : def;
    }
    if (it->is_number_integer()) {
        auto v = it->get<int64_t>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
                   ? static_cast<int>(v)
                   : def;
    }
    return def;
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_boolean() ? it->get<bool>() : def;
}

float UserDefault::getFloatForKey(const std::string& key, float def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number() ? it->get<float>() : def;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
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
    values_.erase(key);
}

bool UserDefault::flush() {
    // Strings set by the game are stored as they are; invalid UTF-8 is replaced rather
    // than failing the whole write.
    std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    return FileUtils::getInstance()->writeStringToFile(text + "\n", path_);
}

}  // namespace engine
