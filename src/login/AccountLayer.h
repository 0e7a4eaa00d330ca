#pragma once
// The account screen of channels 0 and 8: the player logs in with a name and a password,
// or goes on to registration. On the server's success the pair goes back to the login
// scene, which logs in with it and saves it once a server is entered.
#include "src/ScreenLayer.h"
#include "src/login/AccountPair.h"

namespace engine::ui {
class TextField;
}

namespace mora {

class AccountLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/login/AccountLayer";

    static engine::RefPtr<AccountLayer> create();

    // The pair taken from the fields at the last press of the login button.
    const AccountPair& getAccount() const { return account_; }

protected:
    AccountLayer() = default;

private:
    void build();
    void onLogin();
    void onAccountSuccess();
    void openRegister();

    AccountPair account_;
    engine::ui::TextField* accountField_ = nullptr;
    engine::ui::TextField* passwordField_ = nullptr;
};

}  // namespace mora
