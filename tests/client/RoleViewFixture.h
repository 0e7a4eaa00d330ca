/*
 * Feeds a role, bag and worn pieces in as server changes, builds the view on the host, drives it
 * by taps or custom events and reads the node tree back. A test calls hold, then openView, then
 * the drivers and readers; nearly all of these go through the view pointer that openView sets, so
 * they can't be used before it. Each driver steps the app once before it returns, so a reader
 * called next sees the tree after that frame. The toast reader works on its own layer, which
 * exists from construction on.
 */
#pragma once
// The character screen's equipment view on the headless harness, over the equipment card's
// fixture: a role with every attribute the view shows, the view on the test host with the
// attribute toast layer beside it, and readers for what the player sees.
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"
#include "src/game/role/RoleLayer.h"
#include "src/tips/AttributeTipsLayer.h"
#include "tests/client/EquipCardFixture.h"
#include "tests/support/ShownText.h"

namespace equiptest {

class RoleViewFixture : public EquipCardFixture {
protected:
    RoleViewFixture() {
        floats = mora::AttributeTipsLayer::create();
        host->addChild(floats, mora::AttributeTipsLayer::kZOrder);
    }

    // A level-20 male warrior with a bag of ten places; extra overrides or adds fields.
    static Json role(const Json& extra = Json::object()) {
        // The numbers mostly differ from one another, so a value shown in the wrong field stands
        // out.
        Json r = {{"roleId", 7},
                  {"name", "测试者"},
                  {"level", 20},
                  {"power", 4321},
                  {"occupation", 1},
                  {"sex", 0},
                  {"hp", 5000},
                  {"mp", 300},
                  {"pAttack_min", 11},
                  {"pAttack_max", 22},
                  {"mAttack_min", 33},
                  {"mAttack_max", 44},
                  {"tAttack_min", 55},
                  {"tAttack_max", 66},
                  {"pDefence_min", 1},
                  {"pDefence_max", 2},
                  {"mDefence_min", 3},
                  {"mDefence_max", 4},
                  {"tDefence_min", 5},
                  {"tDefence_max", 6},
                  {"luck", 7},
                  {"accuracy", 8},
                  {"dodge", 9},
                  {"honor", 10},
                  {"kill", 250},
                  {"crit", 1234},
                  {"critDam", 15000},
                  {"vertigo", 500},
                  {"manaprevent", 5},
                  {"reincarnate", 0},
                  {"drainlife", 99999},
                  {"packageCapacity", 10},
                  {"extend", {{"family_name", "青龙会"}}}};
        // Replaces whole top-level values: an extra with its own "extend" drops family_name unless
        // it repeats it.
        for (const auto& [key, value] : extra.items()) r[key] = value;
        return r;
    }
    static void hold(const Json& roleJson, const std::vector<Json>& bag,
                     const std::vector<Json>& worn = {}) {
        // All three changes travel in one apply. An omitted worn list is still sent, as an empty
        // array.
        apply({FS::change("role", roleJson), FS::change("equipBag", Json(bag)),
               FS::change("wearEquip", Json(worn))});
    }

    mora::RoleLayer* openView() {
        auto layer = mora::RoleLayer::create();
        host->addChild(layer.get());
        app.step();
        // Only a plain pointer is kept; the host's child list is what keeps the view alive after
        // this returns, so the pointer is good only while the view stays there.
        view = layer.get();
        return view;
    }
    void tapView(const std::string& name) {
        app.tapIn(view, name);
        app.step();
    }
    void dispatch(const std::string& event) {
        engine::Director::getInstance()->getEventDispatcher().dispatchCustom(event);
        app.step();
    }

    engine::Node* slotButton(const std::string& name) const { return view->findDeep(name); }
    engine::Node* wearNode(const std::string& button) const {
        // The table is keyed by slot number, not by button name.
        return view->wearTable.at(slotOf(button));
    }
    static int slotOf(const std::string& button) {
        const char* names[] = {"Weapon_Button", "Breastplate_Button", "Helmet_Button",
                               "Shoe_Button",   "Necklace_Button",    "LWrist_Button",
                               "LRing_Button",  "RWrist_Button",      "RRing_Button"};
        // The slot is the position in the list plus one, so the order of names matters:
        // "Helmet_Button" at index 2 gives 3, "RRing_Button" at index 8 gives 9.
        for (int i = 0; i < 9; ++i)
            if (button == names[i]) return i + 1;
        // A name that is not in the list gives -1, outside the slots 1 to 9.
        return -1;
    }
    bool badge(const std::string& button) const {
        // The button itself must exist; a missing badge node counts as not shown, the same as a
        // hidden one.
        engine::Node* b = slotButton(button)->getChildByName("Tips_Effect");
        return b && b->isVisible();
    }
    // A text or a bitmap-font text below a node.
    static std::string textIn(engine::Node* under, const std::string& name) {
        return engine::test::shownText(under, name);
    }
    static std::string frameIn(engine::Node* under, const std::string& name) {
        auto* sprite = dynamic_cast<engine::Sprite*>(under->findDeep(name));
        // A missing sprite fails the test without stopping it, and the empty name is returned.
        EXPECT_TRUE(sprite) << name;
        return sprite ? sprite->getDisplayFrameName() : "";
    }
    engine::Node* panel() const { return view->findDeep("Panel_Equip"); }
    bool attributesShown() const { return view->attributePane()->isVisible(); }
    bool listShown() const { return view->listPane()->isVisible(); }
    // The fitting list's cells in list order.
    std::vector<engine::Node*> cells() const {
        // Plain pointers into the list's container: read them again after anything that may
        // rebuild the list.
        std::vector<engine::Node*> out;
        for (const auto& child : view->listPane()->getInnerContainer()->getChildren())
            out.push_back(child.get());
        return out;
    }
    mora::EquipTipsLayer* card() const {
        // Looks at the view's direct children only and gives null when no card is among them.
        for (const auto& child : view->getChildren())
            if (auto* c = dynamic_cast<mora::EquipTipsLayer*>(child.get())) return c;
        return nullptr;
    }
    struct Float {
        std::string text;
        engine::Color4B color;
        engine::Vec2 position;
    };
    // Copies text, colour and position, so a result can be compared with a later one after the
    // toasts have moved or gone.
    std::vector<Float> floatsShown() const {
        std::vector<Float> out;
        for (const auto& child : floats->getChildren())
            if (auto* t = dynamic_cast<engine::ui::Text*>(child.get()))
                out.push_back({t->getString(), t->getTextColor(), t->getPosition()});
        return out;
    }

    engine::RefPtr<mora::AttributeTipsLayer> floats;
    mora::RoleLayer* view = nullptr;
};

}  // namespace equiptest
