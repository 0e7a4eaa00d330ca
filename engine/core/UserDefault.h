#pragma once
// The settings store: a flat JSON object at $MORA_CONFIG_HOME/settings.json, else
// $XDG_CONFIG_HOME/mora/settings.json, else ~/.config/mora/settings.json. A missing file
// starts empty; an unreadable or corrupt one is moved aside to settings.json.bad (the newest
// only), logged, and the store starts empty. Changes reach the disk on flush(), written
// atomically (temporary file, then rename).
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    static UserDefault* instanceIfAny();
    static void destroyInstance();

    // A stored value of another type reads as the default, and is logged (once) as ignored.
    std::string getStringForKey(const std::string& key, const std::string& def = "") const;
    int getIntegerForKey(const std::string& key, int def = 0) const;
    bool getBoolForKey(const std::string& key, bool def = false) const;
    float getFloatForKey(const std::string& key, float def = 0.f) const;

    void setStringForKey(const std::string& key, const std::string& value);
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setFloatForKey(const std::string& key, float value);

    bool hasKey(const std::string& key) const { return values_.contains(key); }
    void deleteValueForKey(const std::string& key);
    // Logs, once per key and value, that the stored value is not used: `why` says what was
    // expected, `usedInstead` what is used in its place.
    void logIgnored(const std::string& key, const std::string& why,
                    const std::string& usedInstead) const;

    // Returns false (and logs) when the file could not be written.
    bool flush();
    const std::string& getFilePath() const { return path_; }

    // Where the settings file lives, from the environment as it is now.
    static std::string defaultFilePath();
    // Where an unreadable settings file is kept.
    std::string getBadFilePath() const { return path_ + ".bad"; }

private:
    UserDefault();
    void load();
    void keepAside();
    // The stored value when it has the wanted type, else null (and logged).
    const nlohmann::json* typed(const std::string& key, bool (nlohmann::json::*is)() const,
                                const char* why, const nlohmann::json& def) const;

    std::string path_;
    nlohmann::json values_ = nlohmann::json::object();
    // An unreadable file that could not be moved aside is never written over.
    bool keepFile_ = false;
};

}  // namespace engine
