/*
 * Counts image completions from the texture cache, turns the count into progress and finally swaps
 * scenes. create() lays out the widgets, requests the images and sets up the skills in one call,
 * so the scene it returns already has its requests placed. A completion that finds the scene alive
 * ends in fileDone(), which advances k_, redraws the bar and, past the last file, calls
 * loadDone(). That path writes through the widget pointers taken in build(), so build() has to run
 * before requestAll().
 */
#include "src/loading/LoadingScene.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "src/game/MainScene.h"
#include "src/game/skill/SkillDataHandler.h"
#include "src/moraFilename.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/moraVersion.h"

namespace mora {
namespace {

constexpr int kJpg = static_cast<int>(fileNameJpg.size());
constexpr int kPng = static_cast<int>(fileNamePng.size());
constexpr int kFont = static_cast<int>(fileNameFont.size());

std::string path(std::string_view base, const char* extension) {
    return std::string(base) + extension;
}

// Rounds to a whole number: file 2 of 30 gives 6.67 and reads "7%".
std::string percentText(double percent) {
    char text[16];
    std::snprintf(text, sizeof text, "%0.0f%%", percent);
    return text;
}

}  // namespace

// A PNG and its plist count as one file, because they share one completion.
int LoadingScene::getFileCount() {
    return kJpg + kPng + kFont;
}

// An n of 0 cannot be divided by, so it counts as finished and gives "100%". min() holds a k past
// the end at 100 as well.
std::string LoadingScene::progressText(int k, int n) {
    return n > 0 ? percentText(std::min(k, n) * 100.0 / n) : percentText(100);
}

engine::RefPtr<LoadingScene> LoadingScene::create() {
    engine::RefPtr<LoadingScene> scene(new LoadingScene());
    // Has to come before setSettingSkillData(), which works on skillHandler.
    moraSingleHandlerDefine();
    scene->build();
    scene->requestAll();
    scene->setSettingSkillData();
    return scene;
}

void LoadingScene::build() {
    loadLayout(kLayout);
    seek<engine::ui::Text>("Loading_Title")->setString("加载资源中...");
    seek<engine::ui::Text>("Version_Label")->setString("v " + storedVersion());
    bar_ = seek<engine::ui::LoadingBar>("Loading_Progress");
    label_ = seek<engine::ui::Text>("Loading_Label");
}

void LoadingScene::loadProgress(float percent) {
    bar_->setPercent(percent);
    label_->setString(percentText(percent));
}

void LoadingScene::showProgress() {
    const int n = getFileCount();
    loadProgress(static_cast<float>(std::min(k_, n) * 100.0 / n));
}

void LoadingScene::requestAll() {
    showProgress();
    // Every file is asked for at once so that the decoders work ahead; the texture cache
    // hands the completions over in this order, and each one moves the chain on by a file
    // as it always did (a file that cannot be read too: its art draws as placeholders).
    engine::WeakPtr<LoadingScene> self(this);
    auto next = [self] {
        if (LoadingScene* scene = self.get()) scene->fileDone();
    };
    auto* textures = engine::TextureCache::getInstance();
    for (std::string_view base : fileNameJpg)
        textures->addImageAsync(path(base, ".jpg"), [next](engine::Texture*) { next(); });
    for (std::string_view base : fileNamePng) {
        std::string png = path(base, ".png");
        textures->addImageAsync(
            png, [self, next, png, plist = path(base, ".plist")](engine::Texture* t) {
                // Checked before the frame cache is touched, so a completion that arrives after
                // the scene is gone registers no frames.
                if (!self.get()) return;
                auto* frames = engine::SpriteFrameCache::getInstance();
                // With no texture the plist is still registered, by image path, and the chain
                // advances just the same.
                if (t)
                    frames->addSpriteFramesWithFile(plist, t);
                else
                    frames->addSpriteFramesWithFile(plist, png);
                next();
            });
    }
    for (std::string_view base : fileNameFont)
        textures->addImageAsync(path(base, ".png"), [next](engine::Texture*) { next(); });
}

// k_ starts at 1 and so runs one ahead of the finished files: the 30th of 30 completions makes it
// 31, the bar is drawn at 100, and then the scene is replaced.
void LoadingScene::fileDone() {
    ++k_;
    showProgress();
    if (k_ > getFileCount()) loadDone();
}

void LoadingScene::setSettingSkillData() {
    SkillDataHandler* skills = skillHandler.get();
    if (!skills) return;
    skills->setAllSkillInfo();
    TranscodingSend::getInstance()->getAllSkill();
    skills->setAllBuffInfo();
    skills->setSettingSkillData();
}

void LoadingScene::loadDone() {
    // A repeat call must not create and run a second main scene.
    if (done_) return;
    done_ = true;
    engine::Director::getInstance()->replaceScene(MainScene::create());
    removeTexture();
}

void LoadingScene::removeTexture() {
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->removeSpriteFramesFromFile("ui/login/login.plist");
    frames->removeSpriteFramesFromFile("ui/create/create.plist");
    auto* textures = engine::TextureCache::getInstance();
    for (const char* name : {"ui/login/login.png", "ui/login/login_bg.jpg", "ui/create/create.png",
                             "ui/create/create_bg.jpg"})
        textures->removeTextureForKey(name);
}

}  // namespace mora
