#pragma once
// The distribution-channel bridge. Channels 0 and 8 use accounts of the game's own (the
// login scene logs in with name and password). Every other channel logs in through a local
// channel login against the login server: "sdkLogin" answers a session id, which is then
// exchanged for a user id with getUserId(sid), giving "Area_Success" and "Show_Enter_Panel".
// The channel number and name are settings ("sdk_channel", default 0; "sdk_name", default
// "Test").
#include <functional>
#include <string>

namespace mora {

class SdkApi {
public:
    static SdkApi* getInstance();
    static void destroyInstance();

    int getChannel() const;
    std::string getSdkName() const;
    bool isTencentSdk() const;
    // Channels 0 and 8.
    bool hasOwnAccounts() const;

    // How the desktop channel asks the player before the client ends: given the function
    // that ends it, which it calls once the player confirms. The start-up installs it.
    using ExitConfirm = std::function<void(std::function<void()> quit)>;
    void setExitConfirm(ExitConfirm confirm) { exitConfirm_ = std::move(confirm); }

    void loginSdk();
    void logoutSdk();
    // Ends the client with its settings flushed. On the desktop the player confirms first
    // (when a way to ask is installed); a phone channel ends the way its SDK does.
    void exitSdk();

    // The store received a session id (from the channel login's answer).
    void sessionArrived(const std::string& sid);
    bool isLoginPending() const { return loginPending_; }

private:
    SdkApi() = default;
    // This device's account on the local channel, made once and kept in the settings.
    std::string channelAccount() const;
    static void quit();

    bool loginPending_ = false;
    ExitConfirm exitConfirm_;
};

}  // namespace mora
