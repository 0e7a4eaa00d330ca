#pragma once
// The desktop channel's question before the client ends (the back key on the login scene and
// the hub): the confirm dialog on the running scene, above its screens and below the toasts.
// Pressing the key again while the question is open asks nothing more.
#include <functional>

namespace mora {

class ExitConfirm {
public:
    static constexpr const char* kMessage = "确定退出游戏吗？";
    static constexpr const char* kTitleFrame = "tips_exit_title.png";
    static constexpr int kZOrder = 50;

    // Given to mora::SdkApi::setExitConfirm; quit runs when the player confirms.
    static void ask(std::function<void()> quit);
};

}  // namespace mora
