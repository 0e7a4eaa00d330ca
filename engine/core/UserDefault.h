#pragma once
// The settings store: a flat JSON object at $MORA_CONFIG_HOME/settings.json, else
// $XDG_CONFIG_HOME/mora/settings.json, else ~/.config/mora/settings.json. A missing file
// starts empty; an unreadable or corrupt one is logged and starts empty. Changes reach the
// disk on flush(), written atomically (temporary file, then rename).
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    static UserDefault* instanceIfAny();
    static void destroyInstance();

    // A stored value of another type reads as the default.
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

    // Returns false (and logs) when the file could not be written.
    bool flush();
    const std::string& getFilePath() const { return path_; }

    // Where the settings file lives, from the environment as it is now.
    static std::string defaultFilePath();

private:
    UserDefault();
    void load();

    std::string path_;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace engine
