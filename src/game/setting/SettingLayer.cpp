/*
 * Fills the settings screen from two stores, UserDefault for the version and the switches and
 * GlobalData for the role id, and wires its buttons. The layer keeps no copy of a switch:
 * createLayerMenu() reads the stored value for the off mark, and toggle() reads it again at each
 * press. Texts and marks are set when the screen is built, and after that only toggle() changes a
 * mark.
 */
#include "src/game/setting/SettingLayer.h"

#include <string>

#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/AudioHandler.h"
#include "src/LogoutSequence.h"
#include "src/game/setting/CdkeyLayer.h"
#include "src/game/setting/HelpLayer.h"
#include "src/moraDefine.h"
#include "src/update/AnnounceLayer.h"

namespace mora {
namespace {

// kSound and kMusic must match the keys AudioHandler stores under: toggle() reads through them but
// writes through the setters, so with a mismatch every press would set the same value again.
constexpr const char* kSound = "Sound";
constexpr const char* kMusic = "Music_Main";
constexpr const char* kVersion = "version";

// Plain functions, because toggle() takes an ordinary function pointer and the AudioHandler
// setters are members.
void setSound(bool on) {
    AudioHandler::getInstance()->setEffectState(on);
}
void setMusic(bool on) {
    AudioHandler::getInstance()->setMainBackgroundMusicState(on);
}

}  // namespace

engine::RefPtr<SettingLayer> SettingLayer::create() {
    engine::RefPtr<SettingLayer> layer(new SettingLayer());
    layer->createLayerMenu();
    return layer;
}

void SettingLayer::createLayerMenu() {
    loadLayout(kLayout);

    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    for (const char* name : {"Login_Button", "Select_Button"})
        onClick(name, [] { LogoutSequence::run(); })->setPressedActionEnabled(true);
    onClick("Announce_Button", [this] {
        // Unlike the help and gift-code panels, the board is built by a call of its own after
        // create().
        auto board = AnnounceLayer::create();
        board->createLayerMenu();
        addChild(board);
    })->setPressedActionEnabled(true);
    onClick("Help_Button", [this] {
        addChild(HelpLayer::create(helpType::Total));
    })->setPressedActionEnabled(true);
    onClick("Gift_Button", [this] {
        addChild(CdkeyLayer::create());
    })->setPressedActionEnabled(true);

    engine::UserDefault* settings = engine::UserDefault::getInstance();
    auto* panel = seek<engine::Node>("Panel_Main");
    seek<engine::ui::Text>(panel, "Version_Label")
        ->setString("版本号:" + settings->getStringForKey(kVersion, ""));
    seek<engine::ui::Text>(panel, "Uid_Label")
        ->setString("UID:" + std::to_string(GlobalData::getInstance()->getRoleData()->getRoleId()));

    auto* switches = seek<engine::Node>("Panel_3");
    soundDisable_ = seek<engine::Sprite>(switches, "Sound_Disable");
    musicDisable_ = seek<engine::Sprite>(switches, "Music_Disable");
    // The marks stand for "off", hence the negation; a key that was never stored reads false and
    // shows its mark.
    soundDisable_->setVisible(!settings->getBoolForKey(kSound, false));
    musicDisable_->setVisible(!settings->getBoolForKey(kMusic, false));
    onClick("Sound_Button", [this] {
        toggle(kSound, setSound, soundDisable_);
    })->setPressedActionEnabled(true);
    onClick("Music_Button", [this] {
        toggle(kMusic, setMusic, musicDisable_);
    })->setPressedActionEnabled(true);
}

void SettingLayer::toggle(const char* key, void (*set)(bool on), engine::Sprite* offMark) {
    // Stored true gives on = false: the setter gets false and the mark appears. The next press
    // reads false and reverses both.
    const bool on = !engine::UserDefault::getInstance()->getBoolForKey(key, false);
    set(on);
    offMark->setVisible(!on);
}

}  // namespace mora
