#pragma once
// The family screens and handler on the hub's bench: a level-20 role entered, the handlers
// made as the loading scene makes them, and answers of the family requests put in the store
// the way the server's changes put them.
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/moraSingleHandlerDefine.h"
#include "tests/client/HubFixture.h"

namespace mora::test {

class FamilyFixture : public HubFixture {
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

    size_t listeners(const std::string& event) const {
        return engine::Director::getInstance()->getEventDispatcher().customListenerCount(event);
    }
    // Counts the dispatches of an event from now on.
    size_t* counting(const std::string& event) {
        counters_.push_back(std::make_unique<size_t>(0));
        size_t* count = counters_.back().get();
        engine::Director::getInstance()->getEventDispatcher().addCustomListener(
            event, [count](const engine::EventCustom&) { ++*count; });
        return count;
    }

private:
    std::vector<std::unique_ptr<size_t>> counters_;
};

}  // namespace mora::test
