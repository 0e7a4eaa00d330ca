/*
 * Plays one music track and overlapping effects through SDL_mixer, opening the audio device only
 * when a call first needs a sound. Play and preload calls go through music() or chunk(), which
 * open the device, resolve the path and then look in a cache before decoding. Stop, unload and
 * volume calls do not open the device; they read device_ and leave the mixer alone unless it is
 * Open. Volumes are stored whatever that state is, and openDevice() applies them once the mixer
 * exists.
 */
#include "engine/services/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <memory>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Owns the engine for both getInstance() and destroyInstance(). As a function-local static it also
// frees a remaining engine at program exit.
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

// Adding 0.5 rounds to the nearest step instead of cutting off: 0.7 * 128 + 0.5 = 90.1 gives 90,
// where plain truncation would give 89. Input outside 0 to 1 is clamped first.
int mixerVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    auto& s = slot();
    if (!s) s.reset(new AudioEngine());
    return s.get();
}

// Pointers obtained earlier from getInstance() dangle after this, and the next engine starts with
// both volumes back at 1.
void AudioEngine::destroyInstance() {
    slot().reset();
}

AudioEngine::~AudioEngine() {
    // In the other two states there is nothing to release: a failed open has already undone its
    // own initialisation, and the caches fill only while the device is open.
    if (device_ != Device::Open) return;
    // Playback stops first, then the sounds are freed, and the mixer closes last, since the mixer
    // must not read a freed sound.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, m] : musics_) {
        if (m) Mix_FreeMusic(m);
    }
    for (auto& [path, c] : chunks_) {
        if (c) Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioEngine::openDevice() {
    if (device_ != Device::Unopened) return device_ == Device::Open;
    // Recorded before the attempt, so each early return below leaves Failed behind and later calls
    // return false at once instead of trying again.
    device_ = Device::Failed;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logOnce("audio-device", "audio: no audio device (%s); running silent", SDL_GetError());
        return false;
    }
    // A missing decoder is only logged; formats that need neither library can still play.
    int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((Mix_Init(wanted) & wanted) != wanted) {
        logOnce("audio-decoders", "audio: some decoders are missing (%s)", Mix_GetError());
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        logOnce("audio-device", "audio: cannot open the audio device (%s); running silent",
                Mix_GetError());
        // Undone here because the destructor skips a device that is not Open.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(16);
    device_ = Device::Open;
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    // Channel -1 addresses the channels that exist now, so this must follow Mix_AllocateChannels.
    Mix_Volume(-1, mixerVolume(effectsVolume_));
    return true;
}

bool AudioEngine::isAvailable() {
    return openDevice();
}

std::string AudioEngine::resolve(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) logOnce("audio-missing:" + path, "audio: %s not found; silent", path.c_str());
    return full;
}

Mix_Music* AudioEngine::music(const std::string& path) {
    if (!openDevice()) return nullptr;
    std::string full = resolve(path);
    if (full.empty()) return nullptr;
    auto it = musics_.find(full);
    if (it != musics_.end()) return it->second;
    Mix_Music* m = Mix_LoadMUS(full.c_str());
    if (!m)
        logOnce("audio-decode:" + full, "audio: cannot decode %s (%s)", full.c_str(),
                Mix_GetError());
    // Stored even when null, so a broken file is decoded only once.
    musics_.emplace(full, m);
    return m;
}

Mix_Chunk* AudioEngine::chunk(const std::string& path) {
    if (!openDevice()) return nullptr;
    std::string full = resolve(path);
    if (full.empty()) return nullptr;
    auto it = chunks_.find(full);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(full.c_str());
    if (!c)
        logOnce("audio-decode:" + full, "audio: cannot decode %s (%s)", full.c_str(),
                Mix_GetError());
    chunks_.emplace(full, c);
    return c;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    music(path);
}

void AudioEngine::preloadEffect(const std::string& path) {
    chunk(path);
}

void AudioEngine::unloadEffect(const std::string& path) {
    if (device_ != Device::Open) return;
    // Calls FileUtils directly rather than resolve(), so unloading a missing file logs nothing.
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = chunks_.find(full);
    if (it == chunks_.end()) return;
    if (it->second) {
        // A chunk still playing on a channel must be stopped before it is freed.
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
            // Mix_GetChunk also reports a chunk that has finished playing; halting an idle channel
            // does no harm.
            if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
        }
        Mix_FreeChunk(it->second);
    }
    // A null entry goes too, so the next use of that file tries to decode it again.
    chunks_.erase(it);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    Mix_Music* m = music(path);
    if (!m) {
        // The previous track does not play on in place of one that cannot be loaded.
        stopBackgroundMusic();
        return;
    }
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // Mix_PlayingMusic also counts paused music, so a paused track is not restarted. A track that
    // played once and ended is started again.
    if (full == playingMusic_ && Mix_PlayingMusic()) return;
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        logOnce("audio-play:" + full, "audio: cannot play %s (%s)", full.c_str(), Mix_GetError());
        playingMusic_.clear();
        return;
    }
    playingMusic_ = full;
}

void AudioEngine::stopBackgroundMusic() {
    playingMusic_.clear();
    if (device_ == Device::Open) Mix_HaltMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return device_ == Device::Open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

int AudioEngine::playEffect(const std::string& path) {
    Mix_Chunk* c = chunk(path);
    if (!c) return -1;
    // Here 0 extra loops means once. With all 16 channels busy the call returns -1 and the effect
    // is dropped.
    int channel = Mix_PlayChannel(-1, c, 0);
    if (channel < 0) {
        logOnce("audio-channels", "audio: no free channel (%s)", Mix_GetError());
        return -1;
    }
    Mix_Volume(channel, mixerVolume(effectsVolume_));
    return channel;
}

void AudioEngine::stopAllEffects() {
    if (device_ == Device::Open) Mix_HaltChannel(-1);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    if (device_ == Device::Open) Mix_VolumeMusic(mixerVolume(musicVolume_));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    if (device_ == Device::Open) Mix_Volume(-1, mixerVolume(effectsVolume_));
}

}  // namespace engine
