/*
 * Checks a new account on the client, sends it and waits for the server's event. The pressed
 * button copies the fields into account_, and the success handler passes that copy to the parent
 * scene before closing.
 */
#include "src/login/RegisterLayer.h"

#include "engine/ui/TextField.h"
#include "native/net/TranscodingSend.h"
#include "src/login/LoginScene.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {

std::optional<std::string> RegisterLayer::refusal(const std::string& username,
                                                  const std::string& password,
                                                  const std::string& repeated) {
    // Quotes are checked before lengths, so a short name with a quote in it gets the quote tip.
    if (username.find('"') != std::string::npos || username.find('\'') != std::string::npos)
        return "名称不能包含引号";
    if (!AccountPair::nameLongEnough(username)) return "账号长度必须大于4位";
    if (!AccountPair::passwordLongEnough(password)) return "密码长度必须大于6位";
    if (password != repeated) return "密码不一致";
    return std::nullopt;
}

engine::RefPtr<RegisterLayer> RegisterLayer::create() {
    engine::RefPtr<RegisterLayer> layer(new RegisterLayer());
    layer->build();
    return layer;
}

void RegisterLayer::build() {
    loadLayout(kLayout);

    accountField_ = seek<engine::ui::TextField>("Account_TextField");
    passwordField_ = seek<engine::ui::TextField>("Password_TextField");
    makesureField_ = seek<engine::ui::TextField>("Makesure_TextField");

    listen("Register_Success", [this] { onRegisterSuccess(); });
    // A refusal keeps the screen as it is; "Error_Info" shows why.
    listen("Register_Failed", [] {});

    onClick("Register_Button", [this] { onRegister(); });
    onClick("Back_Button", [this] { close(); });
}

void RegisterLayer::onRegister() {
    // The copy is taken at the press, so later edits in the fields do not change what is handed
    // over on success.
    account_ = AccountPair{accountField_->getString(), passwordField_->getString()};
    if (auto tip = refusal(account_.username, account_.password, makesureField_->getString())) {
        showRichTips(tipsType::System, *tip);
        return;
    }
    TranscodingSend::getInstance()->registerAccount(account_.username, account_.password);
}

void RegisterLayer::onRegisterSuccess() {
    // A success that arrives before a valid pair was entered is ignored and the screen stays open.
    if (!account_.valid()) return;
    // Closing can drop the last other reference to this layer; this one keeps it alive until the
    // method returns.
    engine::RefPtr<RegisterLayer> keep(this);
    // The parent has to be read before close() detaches the layer. Under any other parent the pair
    // goes nowhere and the screen just closes.
    if (auto* scene = dynamic_cast<LoginScene*>(getParent()))
        scene->setAccountPassword(account_.username, account_.password);
    close();
}

}  // namespace mora
