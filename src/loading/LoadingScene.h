#pragma once
// Prepares each entry into a game server: re-creates the data handlers, loads the shared
// images one after another behind a progress bar (decoded ahead, taken in order), sets up
// the skill data and hands over to the main scene.
#include <string>

#include "src/ScreenLayer.h"

namespace engine::ui {
class LoadingBar;
class Text;
}  // namespace engine::ui

namespace mora {

class LoadingScene : public ScreenLayer<engine::Scene> {
public:
    static constexpr const char* kLayout = "ui/loading/LoadingScene";

    // Registry run, layout built, every image requested and skill data set up.
    static engine::RefPtr<LoadingScene> create();

    // Bar to percent, label "%0.0f%%".
    void loadProgress(float percent);
    // Runs the main scene, then drops the login and creation images.
    void loadDone();
    void removeTexture();
    void setSettingSkillData();

    // The ordinal (from 1) of the file the chain waits for; past the last once all are in.
    int getFileIndex() const { return k_; }
    static int getFileCount();
    // The label text for file k of n: min(k, n) / n as a whole percent.
    static std::string progressText(int k, int n);

protected:
    LoadingScene() = default;

private:
    void build();
    void requestAll();
    void showProgress();
    void fileDone();

    engine::ui::LoadingBar* bar_ = nullptr;
    engine::ui::Text* label_ = nullptr;
    int k_ = 1;
    bool done_ = false;
};

}  // namespace mora
