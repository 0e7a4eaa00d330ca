#pragma once
// The game's music and sounds and the two sound switches of the settings store. One handler
// for the whole run; it survives log-outs, and the music keeps playing across scenes.
#include <optional>
#include <string>
#include <string_view>

namespace mora {

class AudioHandler {
public:
    static AudioHandler* getInstance();

    // The file of a music or effect name ("Music_Main", "Effect_Hit", ...).
    static std::optional<std::string_view> musicFile(std::string_view name);
    static std::optional<std::string_view> effectFile(std::string_view name);

    void preloadMusicRes();
    // Plays "Music_Main" looped or stops the music, then stores the switch.
    void setMainBackgroundMusicState(bool state);
    // Stores the sound switch; plays and stops nothing.
    void setEffectState(bool state);

    // What the login scene runs: preload; at the first run switch music and sound on; then
    // the music as the switch says.
    void applyStartupSettings();
    // Plays an effect once, only while "Sound" is on; true when it was played.
    bool playEffect(std::string_view name);
    // The effects handed to the audio engine so far, whether a device played them or not:
    // what a headless run can tell of the sounds a screen made.
    int effectsAsked() const { return effectsAsked_; }

private:
    AudioHandler() = default;
    int effectsAsked_ = 0;
};

// Filled by the login scene when empty.
extern AudioHandler* audioHandler;

}  // namespace mora
