/*
 * Collects a name and password, checks their lengths and sends the login, whose outcome comes back
 * as a named event. The pair is copied into account_ at the press, so later edits to the fields do
 * not change what is handed to the login scene on success. Both ways onward, success and
 * registration, use the parent first and close afterwards.
 */
#include "src/login/AccountLayer.h"

#include "engine/ui/TextField.h"
#include "native/net/TranscodingSend.h"
#include "src/login/LoginScene.h"
#include "src/login/RegisterLayer.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

engine::RefPtr<AccountLayer> AccountLayer::create() {
    engine::RefPtr<AccountLayer> layer(new AccountLayer());
    layer->build();
    return layer;
}

void AccountLayer::build() {
    loadLayout(kLayout);

    accountField_ = seek<engine::ui::TextField>("Account_TextField");
    passwordField_ = seek<engine::ui::TextField>("Password_TextField");
    if (std::optional<AccountPair> saved = AccountPair::loadSaved()) {
        accountField_->setString(saved->username);
        passwordField_->setString(saved->password);
    } else if (std::optional<std::string> name = AccountPair::savedName()) {
        // Without a kept password the player types only that.
        accountField_->setString(*name);
    }

    listen("Account_Success", [this] { onAccountSuccess(); });
    // A refusal keeps the screen as it is; "Error_Info" shows why.
    listen("Account_Failed", [] {});

    onClick("Login_Button", [this] { onLogin(); });
    onClick("Register_Button", [this] { openRegister(); });
    onClick("Back_Button", [this] { close(); });
}

void AccountLayer::onLogin() {
    // Stored before the checks, so a refused press leaves an invalid pair here, which
    // onAccountSuccess() ignores.
    account_ = AccountPair{accountField_->getString(), passwordField_->getString()};
    // The name is checked first; if both are too short, only the name tip appears.
    if (!AccountPair::nameLongEnough(account_.username)) {
        showRichTips(tipsType::System, "账号长度必须大于4位");
    } else if (!AccountPair::passwordLongEnough(account_.password)) {
        showRichTips(tipsType::System, "密码长度必须大于6位");
    } else {
        TranscodingSend::getInstance()->login(account_.username, account_.password);
    }
}

void AccountLayer::onAccountSuccess() {
    // A success for a login this screen did not send (the scene's own) leaves it open.
    if (!account_.valid()) return;
    // Keeps the layer alive to the end of the method, since closing may release the last other
    // reference.
    engine::RefPtr<AccountLayer> keep(this);
    if (auto* scene = dynamic_cast<LoginScene*>(getParent()))
        scene->setAccountPassword(account_.username, account_.password);
    close();
}

void AccountLayer::openRegister() {
    engine::RefPtr<AccountLayer> keep(this);
    // Stops first, so an account event meant for the registration screen is not also handled here.
    stopListening();
    if (engine::Node* scene = getParent()) scene->addChild(RegisterLayer::create());
    close();
}

}  // namespace mora
