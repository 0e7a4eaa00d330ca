/*
 * Drives a login through callbacks, from update check to scene change. create() starts the check,
 * whose answer builds the menu, and the menu's last act is the address lookup. A usable address
 * loads the saved account, registers the listeners, connects and, unless the player has to choose
 * or sign in first, logs in and keeps retrying on a timer. Server events then fill server_, the
 * current choice that the buttons, the panel and setSave() share. Leaving stops the timer, removes
 * the listeners, saves and sets leaving_, after which late answers are ignored.
 */
#include "src/login/LoginScene.h"

#include <cctype>
#include <charconv>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/services/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "native/net/TranscodingSend.h"
#include "native/sdk/SdkApi.h"
#include "native/store/GlobalData.h"
#include "src/AudioHandler.h"
#include "src/Trimmed.h"
#include "src/config.h"
#include "src/create/CreateScene.h"
#include "src/loading/LoadingScene.h"
#include "src/login/AccountLayer.h"
#include "src/login/AreaLayer.h"
#include "src/login/AreaLayerItem.h"
#include "src/moraDefine.h"
#include "src/moraVersion.h"
#include "src/tips/ErrorInfo.h"
#include "src/tips/ErrorString.h"
#include "src/tips/MessageInfo.h"
#include "src/tips/RichTipsLayer.h"
#include "src/tips/ShowTips.h"
#include "src/tips/SystemTipsLayer.h"
#include "src/update/AnnounceLayer.h"
#include "src/update/UpdateLayer.h"

namespace mora {
namespace {

using engine::ui::Button;
using engine::ui::Text;

constexpr const char* kLastServerKey = "lastServer";
constexpr const char* kSecondServerKey = "secondServer";
// A lookup answer is one short line; anything much longer is not one.
constexpr size_t kMaxLookupBody = 4096;

// Accepts a bracketed IPv6 literal such as "[::1]", or a plain name or IPv4 address. The brackets
// matter because lookupAnswer() splits at the last colon: "::1:80" leaves "::1" as the host, which
// fails here since a plain host may not hold a colon.
bool validHost(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        if (host.empty()) return false;
        // The cast to unsigned char is required: the cctype functions are undefined for negative
        // values, which a byte above 127 gives where char is signed.
        for (char c : host)
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        return true;
    }
    if (host.empty()) return false;
    for (char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_')
            return false;
    return true;
}

bool validPort(std::string_view port) {
    // Five digits at most keep the number at 99999 or below, so the conversion cannot overflow an
    // int.
    if (port.empty() || port.size() > 5) return false;
    // Digits are checked first because from_chars would accept a minus sign and would stop quietly
    // at the first other character, turning "80x" into 80.
    for (char c : port)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    int value = 0;
    std::from_chars(port.data(), port.data() + port.size(), value);
    return value >= 1 && value <= 65535;
}

}  // namespace

std::optional<std::string> LoginScene::lookupAnswer(const engine::HttpResult& result) {
    if (!result.isSuccessStatus()) return std::nullopt;
    std::string_view body = trimmed(result.body);
    // The last colon separates the port, so the colons inside a bracketed host stay with the host:
    // "[::1]:8080" gives "[::1]" and "8080".
    size_t colon = body.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    if (!validHost(body.substr(0, colon)) || !validPort(body.substr(colon + 1)))
        return std::nullopt;
    return std::string(body);
}

std::string LoginScene::lookupUrl() {
    std::string base = config::lookupBaseUrl();
    return base.empty() ? std::string() : base + kLookupPath;
}

engine::RefPtr<LoginScene> LoginScene::create() {
    // Whatever an earlier login, its screens and the data handlers left listening goes.
    engine::Director::getInstance()->getEventDispatcher().removeAllListeners();
    engine::RefPtr<LoginScene> scene(new LoginScene());
    engine::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    ErrorInfo::registerEventListener();
    MessageInfo::registerEventListener();
    scene->handleAudio();
    scene->checkUpdate();
    return scene;
}

LoginScene::LoginScene() {
    if (!audioHandler) audioHandler = AudioHandler::getInstance();
    // The channel is copied once, so a later change in GlobalData does not reach a scene that
    // already exists.
    isSdk_ = GlobalData::getInstance()->getSdk();
}

LoginScene::~LoginScene() {
    lookup_.cancel();
}

void LoginScene::handleAudio() {
    audioHandler->applyStartupSettings();
}

void LoginScene::checkUpdate() {
    auto layer = UpdateLayer::create();
    addChild(layer);
    // Both pointers are weak because the answer can come after the scene or the layer is gone; the
    // callback then does nothing for the missing one.
    engine::WeakPtr<LoginScene> self(this);
    engine::WeakPtr<UpdateLayer> updater(layer.get());
    layer->checkUpdate([self, updater](bool onOffer) {
        LoginScene* scene = self.get();
        if (!scene) return;
        // With an offer the layer stays and no menu is built yet. The menu follows when a later
        // check finds nothing more to install.
        if (!onOffer) {
            // Nothing to install: the layer has done its part.
            if (UpdateLayer* done = updater.get()) done->removeFromParent();
            scene->createLayerMenu();
        }
        scene->checkAnnouncement();
    });
}

void LoginScene::checkAnnouncement() {
    // An installed update checks again; the board is asked once per scene.
    if (announcementAsked_) return;
    announcementAsked_ = true;
    // The board is not a child of the scene until its text arrives, so pendingBoard_ is what keeps
    // it alive during the request.
    pendingBoard_ = AnnounceLayer::create();
    engine::WeakPtr<LoginScene> self(this);
    pendingBoard_->checkUpdate([self](bool gotText) {
        LoginScene* scene = self.get();
        if (!scene) return;
        // Moving the reference out empties pendingBoard_, so a board without text is released at
        // the end of this callback.
        engine::RefPtr<AnnounceLayer> board = std::move(scene->pendingBoard_);
        if (gotText && board) scene->addChild(board, 10);
    });
}

void LoginScene::createLayerMenu() {
    // A second "nothing on offer" must not build the menu twice or start another chain of lookups.
    if (layoutRoot()) return;
    loadLayout(kLayout);

    addChild(SystemTipsLayer::create(), SystemTipsLayer::kZOrder);
    // The toast boxes are frames of the tools atlas.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/package/tools.plist",
                                                                     "ui/package/tools.png");
    addChild(RichTipsLayer::create(), RichTipsLayer::kZOrder);

    panelGameEnter_ = seek<engine::Node>("Panel_GameEnter");
    panelTCLogin_ = seek<engine::Node>("Panel_TCLogin");
    const bool tencent = SdkApi::getInstance()->isTencentSdk();
    panelGameEnter_->setVisible(!tencent);
    panelTCLogin_->setVisible(tencent);
    auto tencentLogin = [](int platform) {
        GlobalData::getInstance()->setTencentLoginPlatform(platform);
        SdkApi::getInstance()->loginSdk();
    };
    onClick("QQ_Login_Btn", [tencentLogin] { tencentLogin(TCSdk_ePlatform::ePlatform_QQ); });
    onClick("WX_Login_Btn", [tencentLogin] { tencentLogin(TCSdk_ePlatform::ePlatform_Weixin); });

    panelArea_ = seek<engine::Node>("Panel_Area");
    areaName_ = seek<Text>(panelArea_, "AreaName_Label");
    areaNumber_ = seek<Text>(panelArea_, "AreaNumber_Label");
    statusSprite_ = seek<engine::Sprite>(panelArea_, "Status_Sprite");
    // The server list needs a user id. Before there is one, the same button sends a login instead.
    areaButton_ = onClick("Area_Button", [this] {
        if (GlobalData::getInstance()->getUserId() > 0)
            openAreaLayer();
        else
            loginSdk();
    });

    accountButton_ = onClick("Account_Button", [this] { openAccountLayer(); });
    accountButton_->setVisible(ownAccounts());

    loginButton_ = onClick("Login_Button", [this] { onLoginButton(); });

    if (iosOwnAccountsOnly()) {
        // The account screen comes first; the rest shows once the channel lets us in.
        panelArea_->setVisible(false);
        areaButton_->setVisible(false);
        loginButton_->setVisible(false);
    }

    seek<Text>("Version_Label")->setString("v " + storedVersion());

    // The lookup starts last because its answer leads to listeners and screens that use the panel
    // pointers set above.
    getUrl();
}

// Starts one lookup and counts it. Both branches end in onLookupDone(), which decides whether to
// call this method again.
void LoginScene::getUrl() {
    ++getUrlNum_;
    engine::WeakPtr<LoginScene> self(this);
    const std::string url = lookupUrl();
    if (url.empty()) {
        engine::log("login: no address-lookup host is configured");
        engine::HttpResult failed;
        failed.kind = engine::HttpError::Connect;
        failed.error = "no address-lookup host";
        // The failure is posted, not handled on the spot, so it arrives later like a real answer
        // and the retries do not nest inside one another. It passes through the same counting and
        // ends in the same tip.
        engine::MainThreadQueue::instance().post([self, failed] {
            if (LoginScene* scene = self.get()) scene->onLookupDone(failed);
        });
        return;
    }
    engine::HttpOptions options;
    options.maxBodyBytes = kMaxLookupBody;
    // The handle is kept so that the destructor and leaveFor() can cancel a request still under
    // way.
    lookup_ = engine::HttpClient::getInstance()->get(
        url, options,
        [self](const engine::HttpResult& result) {
            if (LoginScene* scene = self.get()) scene->onLookupDone(result);
        },
        this);
}

void LoginScene::onLookupDone(const engine::HttpResult& result) {
    // Cancelling lookup_ does not reach a failure already posted to the main-thread queue, so the
    // flag has to stop that one.
    if (leaving_) return;
    std::optional<std::string> address = lookupAnswer(result);
    // getUrlNum_ counts the lookup just answered. Failures at 1, 2 and 3 each start another; the
    // fourth answer finds 4 > 3 and ends the chain, even if it holds an address. The log therefore
    // prints 4 - 1 = 3.
    if (getUrlNum_ > kMaxLookups) {
        engine::log("login: no login-server address after %d lookups", getUrlNum_ - 1);
        getUrlNum_ = 0;
        // Nothing tries again, so the player must hear why nothing happens.
        showRichTips(tipsType::System,
                     std::string(getErrorString(eREC_ConnectionLost).value_or("")));
        return;
    }
    if (!address) {
        engine::log("login: lookup %d gave no address (status %ld%s%s)", getUrlNum_, result.status,
                    result.error.empty() ? "" : ", ", result.error.c_str());
        getUrl();
        return;
    }
    onAddressKnown(*address);
}

// Turns a found address into a running login. The saved pair is loaded before loginSdk() needs it,
// and the listeners are in place before the connection is opened, so no early event is missed.
void LoginScene::onAddressKnown(const std::string& address) {
    socketTcp_ = address;
    getAccountPassword();
    registerEventListener();
    TranscodingSend::getInstance()->connectServer(socketTcp_);
    engine::Director::getInstance()->getEventDispatcher().addKeyListener(
        this, [](engine::KeyCode key, bool pressed) {
            // Reacting to the release alone makes one press of Back ask for the exit once.
            if (key == engine::KeyCode::Back && !pressed) SdkApi::getInstance()->exitSdk();
        });

    if (engine::Device::isIOS()) {
        // Channel 8 on iOS waits for the player at the account screen, so no timer is started and
        // nothing is sent until a pair is entered.
        if (isSdk_ == 8) {
            openAccountLayer();
            return;
        }
    } else if (SdkApi::getInstance()->isTencentSdk()) {
        // The player picks QQ or WeChat first.
        return;
    }
    startLoginTimer();
    // The direct call sends the first login now, without waiting for a tick of the timer.
    loginSdk();
    // A returning player whose password was not kept (no secret store) would otherwise
    // wait for a login that never goes out.
    if (ownAccounts() && !account_.valid() && AccountPair::savedName()) openAccountLayer();
}

void LoginScene::getAccountPassword() {
    // Without a saved pair account_ keeps what it had, which is an empty pair in a new scene.
    if (std::optional<AccountPair> saved = AccountPair::loadSaved()) account_ = std::move(*saved);
}

void LoginScene::registerEventListener() {
    listen("Area_Success", [this] { initServer(); });
    listen("Show_Enter_Panel", [this] { showEnterPanel(); });
    // This event and "Create_Role" both end the scene, and leaving_ lets just the first of them
    // act. The timer and listeners go first so that no login is sent during the change, and the
    // choice is saved before the scene is replaced.
    listen("Start_Main", [this] {
        if (leaving_) return;
        TranscodingSend::getInstance()->getRankingList(2);
        unregisterEventListener();
        setSave();
        leaveFor(LoadingScene::create());
    });
    listen("Create_Role", [this] {
        if (leaving_) return;
        unregisterEventListener();
        setSave();
        leaveFor(CreateScene::create());
    });
    // A refusal changes nothing here: its text comes through "Error_Info" and the login
    // timer tries again at its next tick.
    listen("Login_Failed", [] { engine::logDebug("login: the login was refused"); });
}

void LoginScene::unregisterEventListener() {
    stopLoginTimer();
    stopListening();
}

void LoginScene::startLoginTimer() {
    // A handle of 0 means no timer is running; the check keeps a second one from doubling the
    // logins.
    if (tickSchedule_) return;
    tickSchedule_ = repeatTracked([this](float) { loginSdk(); }, kLoginInterval);
}

void LoginScene::stopLoginTimer() {
    stopTracked(tickSchedule_);
}

void LoginScene::loginSdk() {
    if (ownAccounts()) {
        // With an incomplete pair nothing is sent and no tip appears, so the timer can call this
        // harmlessly until the player enters one.
        if (account_.valid())
            TranscodingSend::getInstance()->login(account_.username, account_.password);
    } else {
        SdkApi::getInstance()->loginSdk();
    }
}

// Keeps the pair in memory and tries it at once on the account channels. It is written to storage
// by setSave(), when the login has led on to another scene.
void LoginScene::setAccountPassword(const std::string& username, const std::string& password) {
    account_ = AccountPair{username, password};
    if (ownAccounts()) TranscodingSend::getInstance()->login(username, password);
}

void LoginScene::openAccountLayer() {
    addChild(AccountLayer::create());
}

void LoginScene::openAreaLayer() {
    addChild(AreaLayer::create());
}

// Picks the next missing step: with a user id the game is entered, with a session id of two
// characters or more the user id is requested, and otherwise the login is sent again. Without a
// chosen server the button does nothing.
void LoginScene::onLoginButton() {
    if (!server_) return;
    GlobalData* store = GlobalData::getInstance();
    if (store->getUserId() > 0) {
        enterGame();
    } else if (store->getSid().size() >= 2) {
        TranscodingSend::getInstance()->getUserId(store->getSid());
    } else {
        loginSdk();
    }
}

void LoginScene::enterGame() {
    if (!server_) return;
    // Statuses are ordered, and those beyond HOT count as closed: the player gets the maintenance
    // tip and the connection is left alone.
    if (server_->getStatus() > ServerStatus::HOT) {
        showRichTips(tipsType::System, "服务器维护中");
        return;
    }
    TranscodingSend* send = TranscodingSend::getInstance();
    // The connection has to move to the chosen game server first, since the enter request on the
    // next line is meant for that server.
    send->reconnectServer(server_->getAddr());
    send->enter(server_->getServerId(), GlobalData::getInstance()->getUserId());
}

void LoginScene::showEnterPanel() {
    if (!layoutRoot()) return;
    panelGameEnter_->setVisible(true);
    panelTCLogin_->setVisible(false);
    // Brings back what createLayerMenu() hid for channel 8 on iOS and hides the account button in
    // exchange.
    if (iosOwnAccountsOnly()) {
        areaButton_->setVisible(true);
        panelArea_->setVisible(true);
        loginButton_->setVisible(true);
        accountButton_->setVisible(false);
    }
}

// Chooses from the list that just arrived. A stored last server comes first, then the current
// choice if nothing is stored. When that gives no entry, the last one in the list is taken: with 7
// servers and nothing stored, the seventh.
void LoginScene::initServer() {
    GlobalData* store = GlobalData::getInstance();
    const int last = engine::UserDefault::getInstance()->getIntegerForKey(kLastServerKey, 0);
    GameServerData* choice = nullptr;
    if (last > 0) {
        choice = store->getGameServerForId(last);
    } else if (server_) {
        // An earlier choice stays, read from the list that just came.
        choice = store->getGameServerForId(server_->getServerId());
    }
    if (!choice) choice = store->getGameServerData(store->getGameServerCount() - 1);
    chooseServer(choice);
}

void LoginScene::setServerId(int serverId) {
    GameServerData* server = GlobalData::getInstance()->getGameServerForId(serverId);
    // An unknown id or the current server changes nothing, so the area id in GlobalData is not
    // written again either.
    if (!server || (server_ && server_->getServerId() == serverId)) return;
    chooseServer(server);
}

void LoginScene::chooseServer(GameServerData* server) {
    // server_ holds a counted reference, so the chosen entry stays alive even if the list it came
    // from is replaced.
    server_ = server;
    // No server means an emptied panel; the area id in GlobalData keeps its earlier value.
    if (!server) {
        if (layoutRoot()) {
            areaName_->setString("");
            areaNumber_->setString("");
            statusSprite_->setVisible(false);
        }
        return;
    }
    GlobalData::getInstance()->setAreaId(server->getServerId());
    // The choice and the area id count even before the menu exists; just the display needs the
    // layout.
    if (!layoutRoot()) return;
    areaName_->setString(server->getName());
    areaNumber_->setString("(" + std::to_string(server->getServerId()) + "服)");
    statusSprite_->setSpriteFrame(AreaLayerItem::statusFrameName(server->getStatus()));
    statusSprite_->setVisible(true);
}

void LoginScene::setSave() {
    if (!server_) return;
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    const int last = settings->getIntegerForKey(kLastServerKey, 0);
    const int chosen = server_->getServerId();
    // Entering the same server again leaves both keys alone, so the second never becomes a copy of
    // the first. With 5 stored and 7 chosen, the last server becomes 7 and the second 5; on a
    // first start there is no old id to move.
    if (last != chosen) {
        settings->setIntegerForKey(kLastServerKey, chosen);
        if (last > 0) settings->setIntegerForKey(kSecondServerKey, last);
    }
    AccountPair::save(account_);
    settings->flush();
}

void LoginScene::leaveFor(engine::Scene* next) {
    // The flag is set before the cancel and the replacement, so whatever still arrives during them
    // finds the scene already leaving.
    leaving_ = true;
    lookup_.cancel();
    engine::Director::getInstance()->replaceScene(next);
}

bool LoginScene::iosOwnAccountsOnly() const {
    return isSdk_ == 8 && engine::Device::isIOS();
}

}  // namespace mora
