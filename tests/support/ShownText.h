#pragma once
// The text a player reads on the label of that name below a node, whichever kind of label it
// is (text, bitmap font, digit atlas); a test failure and "" when there is none.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextBMFont.h"

namespace engine::test {

inline std::string shownText(engine::Node* under, const std::string& name) {
    engine::Node* node = under ? under->findDeep(name) : nullptr;
    if (auto* t = dynamic_cast<engine::ui::Text*>(node)) return t->getString();
    if (auto* b = dynamic_cast<engine::ui::TextBMFont*>(node)) return b->getString();
    if (auto* a = dynamic_cast<engine::ui::TextAtlas*>(node)) return a->getString();
    ADD_FAILURE() << "no text " << name;
    return "";
}

}  // namespace engine::test
