#pragma once
// The family screens and handler on the hub's bench: a level-20 role entered, the handlers
// made as the loading scene makes them, and answers of the family requests put in the store
// the way the server's changes put them.
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RichText.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/EventCounting.h"
#include "tests/client/HubFixture.h"

namespace mora::test {

class FamilyFixture : public HubFixture, public EventCounting {
protected:
    // A directory entry as the service sends it.
    static Json family(int id, const std::string& name, int members, int limit, int job = 0,
                       int level = 1, const std::string& declaration = "") {
        return {{"familyId", id},
                {"name", name},
                {"chaimanName", name + "族长"},
                {"level", level},
                {"currentCount", members},
                {"limitCount", limit},
                {"myJob", job},
                {"declaration", declaration}};
    }
    // The answer of getAllFamilyInfo.
    static void directoryArrives(const Json& families) {
        apply(Json::array({change("familyList", families)}),
              Json::array({{{"name", "Get_All_FamilyInfo"}}}));
    }

    // The own family as openFamily brings it.
    static Json ownFamily(int job, int level = 3, int cur = 500, int full = 6000) {
        return {{"familyId", 5},
                {"name", "龙腾"},
                {"chaimanName", "族长甲"},
                {"chairmanId", 9},
                {"level", level},
                {"rank", 2},
                {"currentCount", 12},
                {"limitCount", 30},
                {"myJob", job},
                {"declaration", ""},
                {"announcement", "公告%s{n=[x]}"},
                {"contribute", 88},
                {"curExperience", cur},
                {"fullExperience", full}};
    }
    // The answer of openFamily for a role in that family.
    static void openFamilyArrives(const Json& family) {
        apply(Json::array({change("myFamily", family)}), Json::array({{{"name", "Open_Family"}}}));
    }
    // A member as the service lists it; an applicant leaves out job and contribution.
    static Json member(int id, const std::string& name, int job = 3, int offline = 0) {
        return {{"roleId", id},
                {"name", name},
                {"level", 30 + id},
                {"vipLevel", id % 5},
                {"fightPower", 1000 * id},
                {"occupation", 2},
                {"sex", 1},
                {"offlineTime", offline},
                {"job", job},
                {"contribute", 10 * id}};
    }
    static void membersArrive(const Json& members) {
        apply(Json::array({change("familyMembers", members)}),
              Json::array({{{"name", "Get_Family_MemberList"}}}));
    }
    static void applyersArrive(const Json& applyers) {
        apply(Json::array({change("familyApplyers", applyers)}),
              Json::array({{{"name", "Get_Family_ApplyerList"}}}));
    }
    static void answered(const std::string& event) {
        apply(Json::array(), Json::array({{{"name", event}}}));
    }

    void tapNode(engine::Node* node) {
        ASSERT_TRUE(node);
        app.pressAt(engine::test::TestApp::centreOf(node));
        app.release();
    }
    void tapIn(engine::Node* root, const std::string& name) {
        ASSERT_TRUE(root);
        tapNode(root->findDeep(name));
    }
    // The newest child of that kind under node, or nullptr.
    template <class T>
    static T* childOf(const engine::Node* node) {
        T* found = nullptr;
        if (node)
            for (const auto& child : node->getChildren())
                if (auto* t = dynamic_cast<T*>(child.get())) found = t;
        return found;
    }

    // The dialog's title frame and its runs as text with a mark on the red ones.
    static std::vector<std::string> dialogShows(mora::Family_MessageBox_Layer* dialog) {
        std::vector<std::string> out{
            dialog->findDeep<engine::Sprite>("Title_Sprite")->getDisplayFrameName()};
        for (const auto& child : dialog->findDeep("Msg_Panel")->getChildren())
            if (auto* rich = dynamic_cast<engine::ui::RichText*>(child.get()))
                for (const auto& e : rich->getElements())
                    out.push_back(e.color == engine::Color3B(255, 0, 0) ? "red:" + e.text : e.text);
        return out;
    }
};

}  // namespace mora::test
