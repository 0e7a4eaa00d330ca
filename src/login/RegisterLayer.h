#pragma once
// The registration screen of channels 0 and 8. The client's own checks (quotes in the
// name, byte lengths, the repeated password) run before anything is sent; on the server's
// success the pair goes to the login scene, which logs in with it.
#include <optional>
#include <string>

#include "src/ScreenLayer.h"
#include "src/login/AccountPair.h"

namespace engine::ui {
class TextField;
}

namespace mora {

class RegisterLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/login/RegisterLayer";

    static engine::RefPtr<RegisterLayer> create();

    // The tip that refuses these fields, in the order the checks run; nothing when they
    // may be sent. The password is not checked for quotes.
    static std::optional<std::string> refusal(const std::string& username,
                                              const std::string& password,
                                              const std::string& repeated);

    const AccountPair& getAccount() const { return account_; }

protected:
    RegisterLayer() = default;

private:
    void build();
    void onRegister();
    void onRegisterSuccess();

    AccountPair account_;
    engine::ui::TextField* accountField_ = nullptr;
    engine::ui::TextField* passwordField_ = nullptr;
    engine::ui::TextField* makesureField_ = nullptr;
};

}  // namespace mora
