/*
 * Holds the single SdkApi object and runs the channel login in two steps. loginSdk marks a login
 * as pending and sends the request; sessionArrived passes the session id on only while that mark
 * is set. Logout and quitting clear the mark, so a late session id leads nowhere.
 */
#include "native/sdk/SdkApi.h"

#include <memory>
#include <random>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/services/Device.h"
#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"

namespace mora {
namespace {

std::unique_ptr<SdkApi>& slot() {
    // After destroyInstance the next getInstance builds a fresh object, with no pending login and
    // no exit confirmation installed.
    static std::unique_ptr<SdkApi> instance;
    return instance;
}

}  // namespace

SdkApi* SdkApi::getInstance() {
    auto& s = slot();
    if (!s) s.reset(new SdkApi());
    return s.get();
}

void SdkApi::destroyInstance() {
    slot().reset();
}

int SdkApi::getChannel() const {
    return engine::UserDefault::getInstance()->getIntegerForKey("sdk_channel", 0);
}

std::string SdkApi::getSdkName() const {
    return engine::UserDefault::getInstance()->getStringForKey("sdk_name", "Test");
}

bool SdkApi::isTencentSdk() const {
    return getSdkName() == "TC";
}

bool SdkApi::hasOwnAccounts() const {
    int channel = getChannel();
    return channel == 0 || channel == 8;
}

std::string SdkApi::channelAccount() const {
    auto* settings = engine::UserDefault::getInstance();
    std::string account = settings->getStringForKey("sdk_account");
    if (account.empty()) {
        std::random_device rd;
        std::uniform_int_distribution<int> hex(0, 15);
        // The prefix and 16 hex digits make a 20-character account. It is flushed at once so that
        // later starts log in with the same one.
        account = "dev-";
        for (int i = 0; i < 16; ++i) account += "0123456789abcdef"[hex(rd)];
        settings->setStringForKey("sdk_account", account);
        settings->flush();
    }
    return account;
}

void SdkApi::loginSdk() {
    if (hasOwnAccounts()) {
        // Own accounts log in with name and password from the login scene.
        engine::logDebug("sdk: channel %d has no channel login", getChannel());
        return;
    }
    // Set before sending, so that an answer finds the mark however soon it comes.
    loginPending_ = true;
    TranscodingSend::getInstance()->sdkLogin(getChannel(), channelAccount(),
                                             GlobalData::getInstance()->getTencentLoginPlatform());
}

void SdkApi::sessionArrived(const std::string& sid) {
    if (!loginPending_) return;
    // Cleared before the exchange, so a second session id from the same login sends nothing.
    loginPending_ = false;
    TranscodingSend::getInstance()->getUserId(sid);
}

void SdkApi::logoutSdk() {
    loginPending_ = false;
    if (!hasOwnAccounts()) engine::logDebug("sdk: channel account logged out");
}

void SdkApi::exitSdk() {
    // Our stand-in for a phone SDK has no screen of its own, so a phone ends at once.
    const bool phone = engine::Device::isIOS() || engine::Device::isAndroid();
    if (exitConfirm_ && !phone) {
        // quit is static and needs no SdkApi object, so the player may confirm even after the
        // instance is gone.
        exitConfirm_(&SdkApi::quit);
        return;
    }
    quit();
}

void SdkApi::quit() {
    // Goes through slot() because getInstance() would create an object just to clear its flag.
    if (auto& s = slot()) s->loginPending_ = false;
    engine::UserDefault::getInstance()->flush();
    engine::Director::getInstance()->end();
}

}  // namespace mora
