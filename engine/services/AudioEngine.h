#pragma once
// Background music and sound effects over SDL_mixer. Paths are logical ("res/music/...")
// and resolved through FileUtils at each call, so an installed update's file wins. Without
// an audio device, or for a file that is missing or cannot be decoded, the client stays
// silent and says so once in the log; no call ever fails. Frame thread only.
#include <string>
#include <unordered_map>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Frees every sound and closes the device; the next getInstance opens it again.
    static void destroyInstance();

    void preloadBackgroundMusic(const std::string& path);
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path);

    // Loops for ever when loop is true. The same music already playing keeps playing.
    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    // Plays once; returns the mixer channel, or -1 when nothing could play.
    int playEffect(const std::string& path);
    void stopAllEffects();

    // 0 to 1; kept while silent and applied once a device is open.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // True while an audio device is open.
    bool isAvailable();

    ~AudioEngine();

private:
    AudioEngine() = default;
    bool openDevice();
    std::string resolve(const std::string& path) const;
    Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);

    enum class Device { Unopened, Open, Failed };
    Device device_ = Device::Unopened;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    // Keyed by resolved path; a null entry remembers a file that failed to decode.
    std::unordered_map<std::string, Mix_Music*> musics_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::string playingMusic_;
};

}  // namespace engine
