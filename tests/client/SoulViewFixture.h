#pragma once
// The soul card and the character soul view on the headless harness, over the character
// screen's fixture: souls filled the way answers fill them, the soul handler, a host layer
// that opens cards the way the soul view does and records the call-backs, and readers for
// the card's attribute list as the player reads it.
#include <string>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "native/moraui/BattleLabel.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/game/soul/SoulTipsHost.h"
#include "src/game/soul/SoulTipsLayer.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/RoleViewFixture.h"
#include "tests/support/ChildOf.h"

namespace equiptest {

class SoulTestHost : public engine::Layer, public mora::SoulTipsHost {
public:
    static engine::RefPtr<SoulTestHost> create() {
        return engine::RefPtr<SoulTestHost>(new SoulTestHost());
    }
    void wear(int serverId) override { calls.push_back("wear:" + std::to_string(serverId)); }
    void unwear(int slot) override { calls.push_back("unwear:" + std::to_string(slot)); }
    std::vector<std::string> calls;
};

// A held soul as the wire carries it; properties as {kind, value} pairs in position order.
inline Json soulOf(int serverId, int soulId, int slot = 0, int level = 1, int exp = 0,
                   int soulGrade = 0, Json rand = Json::array(), Json basic = Json::array()) {
    return {{"serverId", serverId},
            {"soulId", soulId},
            {"slot", slot},
            {"level", level},
            {"exp", exp},
            {"soulGrade", soulGrade},
            {"rand", std::move(rand)},
            {"basic", std::move(basic)}};
}
inline Json property(int kind, int value) {
    return {{"kind", kind}, {"value", value}};
}

class SoulViewFixture : public RoleViewFixture {
protected:
    SoulViewFixture() {
        mora::soulHandler = mora::SoulDataHandler::getInstance();
        soulHost = SoulTestHost::create();
        host->addChild(soulHost.get());
    }
    ~SoulViewFixture() override { mora::SoulDataHandler::destroyInstance(); }

    static void holdSouls(const std::vector<Json>& bag, const std::vector<Json>& worn = {}) {
        apply({FS::change("soulBag", Json(bag)), FS::change("wearSoul", Json(worn))});
    }
    // The entry of a held soul, as an opener builds it at the tap.
    static mora::SoulEntry entryOf(int serverId) {
        mora::GlobalData* store = mora::GlobalData::getInstance();
        const mora::SoulItem* soul = store->getSoulItemForId(serverId);
        for (int slot = 1; !soul && slot <= 9; ++slot) {
            const mora::SoulItem* worn = store->getWearSoul(slot);
            if (worn && worn->getServerId() == serverId) soul = worn;
        }
        EXPECT_TRUE(soul) << serverId;
        return soul ? mora::SoulDataHandler::setSoulItem(*soul) : mora::SoulEntry{};
    }

    mora::SoulTipsLayer* openSoulCard(const mora::SoulEntry& entry, int mode,
                                      int slot = mora::WearRegion::NOTHING,
                                      int whose = mora::PlayerType::ENEMY) {
        auto card = mora::SoulTipsLayer::create();
        card->createLayerMenu(entry, mode, slot, whose);
        soulHost->addChild(card.get());
        app.step();
        return card.get();
    }
    mora::SoulTipsLayer* soulCard() const {
        return engine::test::childOf<mora::SoulTipsLayer>(soulHost.get());
    }
    void tapCard(mora::SoulTipsLayer* card, const std::string& name) {
        app.tapIn(card, name);
        app.step();
    }
    static engine::Node* attributeList(mora::SoulTipsLayer* card) {
        auto* scroll = dynamic_cast<engine::ui::ScrollView*>(card->findDeep("Attr_Scroll"));
        if (!scroll || scroll->getInnerContainer()->getChildren().empty()) return nullptr;
        return scroll->getInnerContainer()->getChildren().front().get();
    }
    // Every line of the card's attribute list, top to bottom: a plain line as its text, an
    // attribute line as its name and value.
    static std::vector<std::string> lines(mora::SoulTipsLayer* card) {
        std::vector<std::string> out;
        engine::Node* list = attributeList(card);
        if (!list) return out;
        for (const auto& child : list->getChildren()) {
            if (auto* label = dynamic_cast<moraui::BattleLabel*>(child.get())) {
                out.push_back(label->getNameText() + label->getValueText() + label->getExtraText());
            } else if (auto* text = dynamic_cast<engine::ui::Text*>(child.get())) {
                out.push_back(text->getString());
            }
        }
        return out;
    }
    // The lines under a heading, up to the next heading ("【...】").
    static std::vector<std::string> section(mora::SoulTipsLayer* card, const std::string& heading) {
        std::vector<std::string> all = lines(card), out;
        bool in = false;
        for (const std::string& line : all) {
            if (line.rfind("【", 0) == 0) {
                in = line == heading;
                continue;
            }
            if (in) out.push_back(line);
        }
        return out;
    }

    engine::RefPtr<SoulTestHost> soulHost;
};

}  // namespace equiptest
