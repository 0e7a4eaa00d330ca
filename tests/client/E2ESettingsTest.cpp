// The settings screen against the local service over loopback: a gift code an operator added
// is exchanged from the hub (the gems move in the summary), a second exchange is refused with
// its text, the full help is read, and after a log-out the player logs in again through the
// login scene and finds the character.
#include <gtest/gtest.h>

#include <memory>

#include "engine/services/FakeSecretStore.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "src/config.h"
#include "src/game/package/ToolsGetLayer.h"
#include "src/game/setting/CdkeyLayer.h"
#include "src/game/setting/HelpLayer.h"
#include "src/game/setting/SettingLayer.h"
#include "src/loading/LoadingScene.h"
#include "src/login/AccountLayer.h"
#include "src/login/LoginScene.h"
#include "src/tips/ErrorInfo.h"
#include "tests/client/LocalServiceFixture.h"
#include "tests/client/RichToasts.h"

namespace {

// Drives one scripted session through real taps and keeps two readings side by side: what the
// screens show and what GlobalData holds. The fixture brings the service up, a gift code is seeded
// on disk, and the gem count read on entering the hub becomes the baseline for later checks. Steps
// depend on each other: the panel stays open with its text for the second exchange, and the
// log-out empties the role so that the final values can come only from the service.
constexpr double kWallLimit = 30;

class E2ESettings : public entry_test::LocalServiceFixture {
protected:
    // The secret store is a process-wide instance, so the fake is put in place here, before the
    // test body creates any scene.
    E2ESettings() : LocalServiceFixture(5, {"Get_Item"}, kWallLimit) {
        auto store = std::make_unique<engine::FakeSecretStore>();
        engine::SecretStore::setInstance(std::move(store));
    }
    // Runs before the base fixture is torn down, so open HTTP requests are cancelled while its app
    // and service still exist. The store instance is then cleared, which keeps the fake from
    // reaching the next test.
    ~E2ESettings() override {
        engine::HttpClient::getInstance()->cancelAll();
        engine::SecretStore::setInstance(nullptr);
    }

    // Looks at direct children only and returns the first of type T, or null. The parent is
    // dereferenced unchecked, so hub() must be known to be non-null before it is passed in. The
    // pointer is borrowed from the tree and is of no use once the layer is removed.
    template <class T>
    static T* childOf(const engine::Node* parent) {
        for (const auto& child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }
    // A missing label gives an empty string, which equals no number, so the comparison fails
    // instead of crashing.
    std::string gems() const {
        auto* label = app.find<engine::ui::Text>("Gem_Label");
        return label ? label->getString() : "";
    }
    static bool toastSays(const std::string& text) {
        for (const auto& shown : mora::test::shownToastTexts())
            if (shown == text) return true;
        return false;
    }
    // Null while a scene of another type runs. Waits that cross a scene change therefore test
    // login() again on each poll instead of keeping the pointer.
    mora::LoginScene* login() const { return dynamic_cast<mora::LoginScene*>(app.scene()); }
};

TEST_F(E2ESettings, AGiftCodeTheFullHelpAndALogOutBackToTheCharacter) {
    ASSERT_TRUE(started);
    mserver::Service::Options operatorSide;
    // The code has to land in the data directory the running service reads, which is the "service"
    // folder under the app's own.
    operatorSide.dataDir = std::filesystem::path(app.dataDir()) / "service";
    std::string error;
    // The award string is compared unchanged with the Get_Item message later, and its last number,
    // 288, is the expected gain in gems.
    ASSERT_TRUE(mserver::Service::addGiftCode(operatorSide, "新春 MORA", "4#1|288", 100, error))
        << error;

    ASSERT_NO_FATAL_FAILURE(enterAsNewCharacter("settingsfan", "设置控"));
    app.run(mora::LoadingScene::create());
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; }));
    // The login scene shows the service's refusals; this run came in without it.
    const engine::ListenerHandle refusals = mora::ErrorInfo::registerEventListener();
    // Later gem checks are relative to this value, so the test doesn't depend on what a new
    // character starts with: from 100 the label would have to reach 388.
    const int gemsBefore = mora::GlobalData::getInstance()->getRoleData()->getGem();
    EXPECT_EQ(gems(), std::to_string(gemsBefore));

    ASSERT_TRUE(app.tap("Setting_Button"));
    auto* settings = childOf<mora::SettingLayer>(hub());
    ASSERT_TRUE(settings);
    ASSERT_TRUE(app.tapIn(settings, "Gift_Button"));
    auto* panel = childOf<mora::CdkeyLayer>(settings);
    ASSERT_TRUE(panel);
    auto* field = panel->findDeep<engine::ui::TextField>("Input_TextBox");
    field->setString("新春 MORA");
    ASSERT_TRUE(app.tapIn(panel, "Exchange_Button"));
    ASSERT_TRUE(waitFor([&] { return heard("Get_Item"); })) << errors.size();
    EXPECT_EQ(mora::GlobalData::getInstance()->getMessage("Get_Item"), "4#1|288");
    // Polled, because the message can be stored before the label has been redrawn.
    ASSERT_TRUE(waitFor([&] { return gems() == std::to_string(gemsBefore + 288); }));
    // The same pointer, not just some panel: the exchange must neither close nor rebuild it, since
    // both panel and field are used again below.
    EXPECT_EQ(childOf<mora::CdkeyLayer>(settings), panel);
    EXPECT_EQ(field->getString(), "新春 MORA");
    // What the code gave stands on the settings screen, above the gift panel.
    auto* items = childOf<mora::ToolsGetLayer>(settings);
    ASSERT_TRUE(items);
    ASSERT_TRUE(app.tapIn(items, "Sure_Button"));
    // One frame passes between the tap and the check that the layer has left the tree.
    app.step();
    EXPECT_FALSE(childOf<mora::ToolsGetLayer>(settings));

    // The same code again: refused with its text, nothing credited.
    ASSERT_TRUE(app.tapIn(panel, "Exchange_Button"));
    // A refusal brings an error code and no Get_Item, so the wait is on the error list. Comparing
    // the whole list next also proves that nothing was refused earlier.
    ASSERT_TRUE(waitFor([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<std::string>{"3107"});
    EXPECT_TRUE(toastSays("您已领取过该兑换码的礼包")) << mora::test::shownToastTexts().size();
    EXPECT_EQ(gems(), std::to_string(gemsBefore + 288));
    ASSERT_TRUE(app.tapIn(panel, "Close_Button"));
    app.step();

    ASSERT_TRUE(app.tapIn(settings, "Help_Button"));
    auto* help = childOf<mora::HelpLayer>(settings);
    ASSERT_TRUE(help);
    auto* view = help->findDeep<engine::ui::ScrollView>("Content_ScrollView");
    ASSERT_TRUE(view);
    const auto& shown = view->getInnerContainer()->getChildren();
    // Must hold before front() is called on the list below.
    ASSERT_FALSE(shown.empty());
    auto* firstTitle = dynamic_cast<engine::ui::Text*>(shown.front().get());
    ASSERT_TRUE(firstTitle);
    EXPECT_EQ(firstTitle->getString(), "竞技场");
    EXPECT_EQ(view->getScrolledFromTop(), 0);
    ASSERT_TRUE(app.tapIn(help, "Close_Button"));
    app.step();

    // Out to a new login, which finds the service and takes the account again; it shows
    // refusals itself.
    engine::Director::getInstance()->getEventDispatcher().removeListener(refusals);
    // The loopback address and port are stored before the log-out tap, because the login scene
    // that tap opens looks the service up from them.
    auto* settingsStore = engine::UserDefault::getInstance();
    settingsStore->setStringForKey(mora::config::kLookupHostKey, "127.0.0.1");
    settingsStore->setIntegerForKey(mora::config::kLookupPortKey, service->lookupPort());
    ASSERT_TRUE(app.tapIn(settings, "Login_Button"));
    app.step();
    ASSERT_TRUE(login());
    // Proves the log-out cleared the local role; without this, the gem check at the end could pass
    // on leftover data.
    EXPECT_EQ(mora::GlobalData::getInstance()->getRoleData()->getGem(), 0);
    // The game address arrives asynchronously, and the account panel is opened only once the scene
    // has it.
    ASSERT_TRUE(waitFor([&] { return login() && !login()->getSocketTcp().empty(); }));
    app.step();
    ASSERT_TRUE(app.tap("Account_Button"));
    app.step();
    auto* account = childOf<mora::AccountLayer>(app.scene());
    ASSERT_TRUE(account);
    account->findDeep<engine::ui::TextField>("Account_TextField")->setString("settingsfan");
    account->findDeep<engine::ui::TextField>("Password_TextField")->setString("secret1");
    // Several screens have a Login_Button, so each tap is limited to its own root: here the
    // account panel, further down the login scene itself.
    ASSERT_TRUE(app.tapIn(account, "Login_Button"));
    // The scene's own login button is tapped only after a server has been chosen.
    ASSERT_TRUE(waitFor([&] { return login() && login()->getServer() != nullptr; }));
    ASSERT_TRUE(app.tapIn(login(), "Login_Button"));
    ASSERT_TRUE(waitFor([&] { return hub() != nullptr; })) << errors.size();
    mora::RoleData* role = mora::GlobalData::getInstance()->getRoleData();
    EXPECT_EQ(role->getName(), "设置控");
    // The gain of 288 survived the log-out, and the refused second exchange added nothing on the
    // service's side either.
    EXPECT_EQ(role->getGem(), gemsBefore + 288);
    EXPECT_EQ(gems(), std::to_string(gemsBefore + 288));
}

}  // namespace
