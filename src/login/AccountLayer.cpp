#include "src/login/AccountLayer.h"

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextField.h"
#include "engine/ui/WidgetLookup.h"
#include "native/TranscodingSend.h"
#include "src/login/LoginScene.h"
#include "src/login/RegisterLayer.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

using engine::ui::Button;
using engine::ui::seek;

engine::RefPtr<AccountLayer> AccountLayer::create() {
    engine::RefPtr<AccountLayer> layer(new AccountLayer());
    layer->build();
    return layer;
}

void AccountLayer::build() {
    engine::Director* director = engine::Director::getInstance();
    auto root = engine::ui::LayoutReader::load(kLayout, director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    addChild(root);

    accountField_ = seek<engine::ui::TextField>(root, "Account_TextField");
    passwordField_ = seek<engine::ui::TextField>(root, "Password_TextField");
    if (std::optional<AccountPair> saved = AccountPair::loadSaved()) {
        accountField_->setString(saved->username);
        passwordField_->setString(saved->password);
    }

    engine::WeakPtr<AccountLayer> self(this);
    listeners_.add("Account_Success", [self] {
        if (AccountLayer* layer = self.get()) layer->onAccountSuccess();
    });
    // A refusal keeps the screen as it is; "Error_Info" shows why.
    listeners_.add("Account_Failed", [] {});

    seek<Button>(root, "Login_Button")->addClickEventListener([this](engine::ui::Widget*) {
        onLogin();
    });
    seek<Button>(root, "Register_Button")->addClickEventListener([this](engine::ui::Widget*) {
        openRegister();
    });
    seek<Button>(root, "Back_Button")->addClickEventListener([this](engine::ui::Widget*) {
        close();
    });
}

void AccountLayer::onLogin() {
    account_ = AccountPair{accountField_->getString(), passwordField_->getString()};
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
    engine::RefPtr<AccountLayer> keep(this);
    if (auto* scene = dynamic_cast<LoginScene*>(getParent()))
        scene->setAccountPassword(account_.username, account_.password);
    close();
}

void AccountLayer::openRegister() {
    engine::RefPtr<AccountLayer> keep(this);
    listeners_.removeAll();
    if (engine::Node* scene = getParent()) scene->addChild(RegisterLayer::create());
    close();
}

void AccountLayer::close() {
    listeners_.removeAll();
    removeFromParent();
}

}  // namespace mora
