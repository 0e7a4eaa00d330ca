#pragma once
// One attribute line in the game's attribute style: the name, then its value, then an
// optional third part (a refine bonus), each a text of its own laid side by side from the
// label's origin. The soul card fills it with name and value; the refining screen adds the
// bonus.
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Text.h"

namespace moraui {

class BattleLabel : public engine::Node {
public:
    static engine::RefPtr<BattleLabel> create();

    // An engraved attribute: name and value in the base colours.
    void setBaseAttrString(const std::string& name, const std::string& value);
    // A property: name and value in the best colours, and the extra text after them (none
    // when empty).
    void setBestAttrString(const std::string& name, const std::string& value,
                           const std::string& extra = "");

    // The three parts as shown ("" for one not set).
    std::string getNameText() const { return name_->getString(); }
    std::string getValueText() const { return value_->getString(); }
    std::string getExtraText() const { return extra_->getString(); }

protected:
    BattleLabel();

private:
    void fill(const std::string& name, const std::string& value, const std::string& extra,
              engine::Color4B nameColor, engine::Color4B valueColor);

    engine::RefPtr<engine::ui::Text> name_;
    engine::RefPtr<engine::ui::Text> value_;
    engine::RefPtr<engine::ui::Text> extra_;
};

}  // namespace moraui
