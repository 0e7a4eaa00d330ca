#pragma once
// The first screen after every start and every log-out: clears what an earlier login left,
// lets the hot update and the announcement board have their turn, finds the login server
// through the address lookup, logs in per channel and enters the chosen game server. The
// server's answer leads to the loading scene (a character exists) or to role creation.
#include <optional>
#include <string>

#include "engine/core/Scheduler.h"
#include "engine/services/HttpClient.h"
#include "native/login/GameServerData.h"
#include "src/ScreenLayer.h"
#include "src/login/AccountPair.h"
#include "src/update/UpdateHost.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace mora {

class AnnounceLayer;

class LoginScene : public ScreenLayer<engine::Scene>, public UpdateHost {
public:
    static constexpr const char* kLayout = "ui/login/LoginScene";
    static constexpr const char* kLookupPath = "/patch/1.txt";
    // Lookups of one run: the answers of the first three may be used, a fourth is dropped.
    static constexpr int kMaxLookups = 3;
    static constexpr float kLoginInterval = 60;

    // Clears every listener of earlier screens and the unused images, registers the global
    // error and message listeners, applies the audio switches, and starts the update check
    // (the menu follows it) and the announcement board.
    static engine::RefPtr<LoginScene> create();
    ~LoginScene() override;

    // Asks a new update layer; the menu is built once it reports nothing on offer. The
    // update layer calls this again after it installed a package.
    void checkUpdate() override;
    // The server list's choice.
    void setServerId(int serverId);
    // The account and registration screens' pair; logs in with it on channels 0 and 8.
    void setAccountPassword(const std::string& username, const std::string& password);

    // The steps of the road, in the order they run.
    void handleAudio();
    void checkAnnouncement();
    void createLayerMenu();
    void getUrl();
    void getAccountPassword();
    // The channel login: the account pair on channels 0 and 8, the channel SDK elsewhere.
    void loginSdk();
    void enterGame();
    // The choice on "Area_Success".
    void initServer();
    // Stops the login timer and removes the five listeners of the login road.
    void unregisterEventListener();
    // Remembers the chosen server and the account pair for the next start.
    void setSave();

    // The login server's "host:port" from a lookup answer: a completed
    // request with a 2xx status whose body, trimmed of white space, is host:port with a
    // port from 1 to 65535. Anything else reads as an empty answer.
    static std::optional<std::string> lookupAnswer(const engine::HttpResult& result);
    // The lookup's address on the configured host; "" when no host is configured.
    static std::string lookupUrl();

    const std::string& getSocketTcp() const { return socketTcp_; }
    int getUrlNum() const { return getUrlNum_; }
    const AccountPair& getAccount() const { return account_; }
    GameServerData* getServer() const { return server_.get(); }
    int getChannel() const { return isSdk_; }
    bool isMenuBuilt() const { return layoutRoot() != nullptr; }
    bool hasLoginTimer() const { return tickSchedule_ != 0; }

protected:
    LoginScene();

private:
    void onLookupDone(const engine::HttpResult& result);
    void onAddressKnown(const std::string& address);
    void registerEventListener();
    void startLoginTimer();
    void stopLoginTimer();
    void openAccountLayer();
    void openAreaLayer();
    void onLoginButton();
    void showEnterPanel();
    // Makes the server the choice and shows it in the server panel.
    void chooseServer(GameServerData* server);
    void leaveFor(engine::Scene* next);
    bool ownAccounts() const { return isSdk_ == 0 || isSdk_ == 8; }
    bool iosOwnAccountsOnly() const;

    std::string socketTcp_;
    AccountPair account_;
    int getUrlNum_ = 0;
    int isSdk_ = 0;
    engine::RefPtr<GameServerData> server_;
    engine::TimerHandle tickSchedule_ = 0;
    engine::HttpRequest lookup_;
    bool leaving_ = false;
    bool announcementAsked_ = false;
    engine::RefPtr<AnnounceLayer> pendingBoard_;

    engine::Node* panelGameEnter_ = nullptr;
    engine::Node* panelTCLogin_ = nullptr;
    engine::Node* panelArea_ = nullptr;
    engine::ui::Text* areaName_ = nullptr;
    engine::ui::Text* areaNumber_ = nullptr;
    engine::Sprite* statusSprite_ = nullptr;
    engine::ui::Button* areaButton_ = nullptr;
    engine::ui::Button* accountButton_ = nullptr;
    engine::ui::Button* loginButton_ = nullptr;
};

}  // namespace mora
