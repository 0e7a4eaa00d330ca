#pragma once
// The screens around the battle layer on the headless harness: the battle layer fixture's
// store, handlers and scripted server, with a host that answers showBattleLayer the way the
// hub does (shows its battle layer and hands it the map), so a choice made on the map
// screen travels all the way to the fight request.
#include <string>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "src/tips/RichTipsLayer.h"
#include "tests/client/BattleLayerFixture.h"
#include "tests/client/RichToasts.h"

namespace battletest {

class HubLikeHost : public RecordingHost {
public:
    static engine::RefPtr<HubLikeHost> create() {
        return engine::RefPtr<HubLikeHost>(new HubLikeHost());
    }
    void showBattleLayer(int level, bool isBossFight) override {
        RecordingHost::showBattleLayer(level, isBossFight);
        if (mora::BattleLayer* battle = getBattleLayer()) {
            battle->setVisible(true);
            battle->setMapIndex(level, isBossFight);
        }
    }
};

class MapScreensFixture : public BattleLayerFixture {
protected:
    MapScreensFixture() {
        auto hubLike = HubLikeHost::create();
        toasts->removeFromParent();
        hubLike->addChild(toasts, mora::RichTipsLayer::kZOrder);
        host = engine::RefPtr<RecordingHost>(hubLike.get());
        app.run(host);
    }

    // Sets fields of the own role as a server change would.
    static void role(const Json& fields) { apply({change("roleMerge", fields)}); }

    // A tap on the widget of that name below root (names repeat across screens).
    void tapIn(engine::Node* root, const std::string& name) { app.tapIn(root, name); }
    void tapNode(engine::Node* node) {
        ASSERT_TRUE(node);
        app.pressAt(engine::test::TestApp::centreOf(node));
        app.release();
    }
    static std::string textIn(engine::Node* root, const std::string& name) {
        auto* text = dynamic_cast<engine::ui::Text*>(root->findDeep(name));
        EXPECT_TRUE(text) << name;
        return text ? text->getString() : "";
    }
    template <class T>
    T* childOf(const engine::Node* parent) const {
        for (const auto& child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }

    // The texts of the rich toasts on screen, oldest first.
    static std::vector<std::string> richTips() { return mora::test::shownToastTexts(); }
};

}  // namespace battletest
