#pragma once
// One help topic of res/config/help.json: its title and its lines, shown by the help page.
// A topic opens a feature's help by its tag; the full help lists topics by their place.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "native/store/JsonRead.h"

namespace mora {

class HelpConfig : public engine::Ref {
public:
    // Places of the full list run from 0 to below this; a row placed further is unusable,
    // so a broken table cannot make the page walk millions of places.
    static constexpr int kMaxPlaces = 100;

    // A row {"tag", "name", "content": [texts], "place"}; nullptr when unusable. Without
    // "content" the topic has no lines; without "place" it is not on the full list.
    static engine::RefPtr<HelpConfig> fromConfig(const Json& row);

    int getTag() const { return tag_; }
    const std::string& getName() const { return name_; }
    int getContentListSize() const { return static_cast<int>(content_.size()); }
    // Line i, counted from 0; nothing outside.
    std::optional<std::string> getContentStrByTag(int i) const;
    std::optional<int> getPlace() const { return place_; }

private:
    int tag_ = 0;
    std::string name_;
    std::vector<std::string> content_;
    std::optional<int> place_;
};

}  // namespace mora
