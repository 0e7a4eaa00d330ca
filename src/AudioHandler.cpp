/*
 * Maps sound names to files and plays them through the audio engine, guided by two switches in the
 * settings store. The startup call preloads the files, writes the switches if they were never set,
 * and then starts or stops the music accordingly. Effects read their switch at each request, so a
 * change takes effect with the next one. The engine and the store are fetched at each use rather
 * than held.
 */
#include "src/AudioHandler.h"

#include <array>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/services/AudioEngine.h"

namespace mora {

AudioHandler* audioHandler = nullptr;

namespace {

using Entry = std::pair<std::string_view, std::string_view>;

constexpr std::array<Entry, 1> kMusic{{{"Music_Main", "res/music/mainMusic.mp3"}}};
constexpr std::array<Entry, 5> kEffects{{
    {"Effect_Click", "res/music/selectEffect.mp3"},
    {"Effect_Hit", "res/music/hitEffect.mp3"},
    {"Effect_LevelUP", "res/music/levelUpEffect.mp3"},
    {"Effect_Luck", "res/music/luckEffect.mp3"},
    {"Effect_Soul", "res/music/soulEffect.mp3"},
}};

// A linear search that compares whole names, case included; an unknown name gives nothing. N is
// deduced, so both tables share it.
template <size_t N>
std::optional<std::string_view> find(const std::array<Entry, N>& table, std::string_view name) {
    for (const auto& [key, file] : table) {
        if (key == name) return file;
    }
    return std::nullopt;
}

constexpr const char* kHadSetAudio = "Had_Set_Audio";
// Serves both as the key in kMusic and as the name of the stored music switch, so changing it
// affects the lookup and the saved setting.
constexpr const char* kMusicMain = "Music_Main";
constexpr const char* kSound = "Sound";

}  // namespace

AudioHandler* AudioHandler::getInstance() {
    // Created at the first call and kept until the program ends; callers must not delete it.
    static AudioHandler handler;
    return &handler;
}

std::optional<std::string_view> AudioHandler::musicFile(std::string_view name) {
    return find(kMusic, name);
}

std::optional<std::string_view> AudioHandler::effectFile(std::string_view name) {
    return find(kEffects, name);
}

void AudioHandler::preloadMusicRes() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (const auto& [name, file] : kMusic) audio->preloadBackgroundMusic(std::string(file));
    for (const auto& [name, file] : kEffects) audio->preloadEffect(std::string(file));
}

void AudioHandler::setMainBackgroundMusicState(bool state) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (state) {
        // The result is dereferenced unchecked, which holds only while kMusic has an entry for
        // kMusicMain.
        audio->playBackgroundMusic(std::string(*musicFile(kMusicMain)), true);
    } else {
        audio->stopBackgroundMusic();
    }
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setBoolForKey(kMusicMain, state);
    settings->flush();
}

void AudioHandler::setEffectState(bool state) {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setBoolForKey(kSound, state);
    settings->flush();
}

void AudioHandler::applyStartupSettings() {
    preloadMusicRes();
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    // The marker tells a first run from a player who switched everything off; without it, the
    // defaults would overwrite that choice at each start.
    if (!settings->getBoolForKey(kHadSetAudio, false)) {
        settings->setBoolForKey(kHadSetAudio, true);
        settings->setBoolForKey(kMusicMain, true);
        settings->setBoolForKey(kSound, true);
        settings->flush();
    }
    // Read after the defaults are written, so a first run takes this branch and starts the music.
    if (settings->getBoolForKey(kMusicMain, false)) {
        setMainBackgroundMusicState(true);
    } else {
        // Stops the music directly, as the stored switch is already off and needs no write.
        engine::AudioEngine::getInstance()->stopBackgroundMusic();
    }
}

bool AudioHandler::playEffect(std::string_view name) {
    // A missing switch counts as off, so no effect plays before the startup settings or a settings
    // change has stored it.
    if (!engine::UserDefault::getInstance()->getBoolForKey(kSound, false)) return false;
    auto file = effectFile(name);
    if (!file) {
        engine::log("AudioHandler: no effect named %.*s", static_cast<int>(name.size()),
                    name.data());
        return false;
    }
    // Counted before the engine answers, so a failed playback counts while a muted or unknown
    // effect does not.
    ++effectsAsked_;
    return engine::AudioEngine::getInstance()->playEffect(std::string(*file)) >= 0;
}

}  // namespace mora
