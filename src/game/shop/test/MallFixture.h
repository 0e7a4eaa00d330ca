#pragma once
// The mall opened from the hub's shop button on the headless harness, over a catalogue the
// test chooses, with the scripted server recording what is sent.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/game/shop/BuyItemLayer.h"
#include "src/game/shop/ItemDetailLayer.h"
#include "src/game/shop/ShopDataHandler.h"
#include "src/game/shop/ShopItemLayer.h"
#include "tests/client/HubFixture.h"
#include "tests/client/RichToasts.h"

namespace mora::test {

class MallFixture : public HubFixture {
protected:
    // A config table of the test's own in place of the shipped one; before build().
    void writeTable(const std::string& name, const Json& rows) {
        const auto dir = std::filesystem::path(app.tempDir()) / "res" / "config";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / (name + ".json")) << rows.dump();
        if (!searchPathAdded_) engine::FileUtils::getInstance()->addSearchPath(app.tempDir(), true);
        searchPathAdded_ = true;
    }
    // Catalogue rows {id, price, limit}; names and qualities come from the tools table.
    void sell(const std::vector<std::array<int, 3>>& rows) {
        Json table = Json::array();
        for (const auto& [id, price, limit] : rows)
            table.push_back({{"id", id}, {"price", price}, {"buyLimit", limit}});
        writeTable("mall", table);
    }

    // The hub of a role holding these gems, and the mall opened from its button.
    ShopItemLayer* openMall(int gem = 500) {
        Json role = baseRole();
        role["gem"] = gem;
        enter(role);
        build();
        app.tap("Shop_Button");
        app.step();
        mall = childOf<ShopItemLayer>(hub.get());
        return mall.get();
    }
    ShopDataHandler* shop() const { return shopHandler.get(); }

    // The purchases left as an open-shop answer brings them, applied on the next frame.
    void answerOpenShop(const Json& rows) {
        server.push(FakeServer::answerOf({FakeServer::change("hadBuy", rows)},
                                         {FakeServer::event("Open_Shop")}));
        app.step();
    }
    // The events of a purchase that went through, as the service raises them.
    void answerPurchase(int id, int count, int gemsLeft) {
        server.push(FakeServer::answerOf(
            {FakeServer::change("roleMerge", {{"gem", gemsLeft}}),
             FakeServer::change("toolsMerge",
                                Json::array({{{"toolsId", id}, {"quantity", count}}}))},
            {FakeServer::event("Buy_Item"), FakeServer::event("Buy_Item_Count"),
             FakeServer::event("Get_Item_Msg",
                               "1#" + std::to_string(id) + "|" + std::to_string(count))}));
        app.step();
    }

    engine::ui::Button* cell(int index) const {
        return dynamic_cast<engine::ui::Button*>(
            mall->findDeep("Mall_Cell_" + std::to_string(index)));
    }
    // Taps the cell (the purchase popup) or its icon (the detail popup).
    BuyItemLayer* openPurchase(int index) {
        tapNode(cell(index));
        return childOf<BuyItemLayer>(mall.get());
    }
    ItemDetailLayer* openDetail(int index) {
        tapIn(cell(index), "Item_Button");
        return childOf<ItemDetailLayer>(mall.get());
    }

    void tapIn(engine::Node* root, const std::string& name) { app.tapIn(root, name); }
    void tapNode(engine::Node* node) {
        ASSERT_TRUE(node);
        app.touchAt(engine::test::TestApp::centreOf(node));
    }
    static std::string textIn(engine::Node* root, const std::string& name) {
        auto* text = root ? dynamic_cast<engine::ui::Text*>(root->findDeep(name)) : nullptr;
        EXPECT_TRUE(text) << name;
        return text ? text->getString() : "";
    }
    static std::string frameIn(engine::Node* root, const std::string& name) {
        auto* sprite = root ? dynamic_cast<engine::Sprite*>(root->findDeep(name)) : nullptr;
        EXPECT_TRUE(sprite) << name;
        return sprite ? sprite->getDisplayFrameName() : "";
    }
    template <class T>
    static T* childOf(const engine::Node* parent) {
        if (!parent) return nullptr;
        for (const auto& child : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(child.get())) return t;
        return nullptr;
    }

    engine::WeakPtr<ShopItemLayer> mall;

private:
    bool searchPathAdded_ = false;
};

}  // namespace mora::test
