/*
 * Builds a help page in one pass: createLayerMenu() picks the topics from GlobalData, addTopic()
 * turns them into text elements in reading order, and stack() places them. Placing has to wait
 * until the list is complete, because positions are measured up from the bottom of the content,
 * whose height is the sum over all elements.
 */
#include "src/game/setting/HelpLayer.h"

#include <algorithm>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "native/store/GlobalData.h"
#include "src/moraDefine.h"

namespace mora {
namespace {

// counted is the height stack() reserves, which for a title need not be the rendered one.
struct Element {
    engine::RefPtr<engine::ui::Text> text;
    float counted;
};

// Plain text: a title or line holding "%s" or braces shows them as written.
engine::RefPtr<engine::ui::Text> makeText(const std::string& text, float fontSize, float width) {
    auto label = engine::ui::Text::create(text, "", fontSize);
    // Height 0 leaves the text free to grow: it wraps at the view's width and takes as many rows
    // as it needs.
    label->setTextAreaSize(engine::Size(width, 0));
    label->setAnchorPoint(engine::Vec2(0, 1));
    return label;
}

void addTopic(const HelpConfig& topic, bool withTitle, float width, std::vector<Element>& out) {
    if (withTitle) {
        auto title = makeText(topic.getName(), HelpLayer::kTitleFontSize, width);
        title->setTextColor(engine::Color4B(0, 255, 0, 255));
        out.push_back({title, HelpLayer::kTitleFontSize});
    }
    for (int i = 0; i < topic.getContentListSize(); ++i) {
        // A line that cannot be read becomes an empty text and still takes its place and gap.
        auto line =
            makeText(topic.getContentStrByTag(i).value_or(""), HelpLayer::kLineFontSize, width);
        out.push_back({line, line->getContentSize().height});
    }
}

void stack(engine::ui::ScrollView* view, const std::vector<Element>& elements) {
    float counted = 0;
    for (const Element& e : elements) counted += e.counted + HelpLayer::kGap;
    const engine::Size visible = view->getContentSize();
    // The view's height is the floor so that a short page hangs from the top: one line of 30
    // counts 55, and in a view of 400 its top edge lies at 400 - 25 = 375.
    const float height = std::max(counted, visible.height);
    view->setInnerContainerSize(engine::Size(visible.width, height));

    engine::Node* inner = view->getInnerContainer();
    float fromTop = 0;
    for (const Element& e : elements) {
        fromTop += HelpLayer::kGap;
        e.text->setPosition(engine::Vec2(HelpLayer::kLeft, height - fromTop));
        inner->addChild(e.text);
        fromTop += e.counted;
    }
    view->jumpToTop();
}

}  // namespace

engine::RefPtr<HelpLayer> HelpLayer::create(int helpType, std::optional<int> helpTag) {
    engine::RefPtr<HelpLayer> layer(new HelpLayer());
    layer->createLayerMenu(helpType, helpTag);
    return layer;
}

void HelpLayer::createLayerMenu(int helpType, std::optional<int> helpTag) {
    loadLayout(kLayout);
    onClick("Close_Button", [this] { close(); })->setPressedActionEnabled(true);
    content_ = seek<engine::ui::ScrollView>(seek<engine::Node>("Panel_Main"), "Content_ScrollView");
    content_->removeAllChildren();

    const GlobalData* store = GlobalData::getInstance();
    const float width = content_->getContentSize().width;
    std::vector<Element> elements;
    // Sub without a tag, an unknown tag or another type leaves the list empty, and the page opens
    // blank.
    if (helpType == helpType::Sub && helpTag) {
        if (const HelpConfig* topic = store->getHelpSubConfig(*helpTag))
            addTopic(*topic, false, width, elements);
    } else if (helpType == helpType::Total) {
        for (int place = 0; place < store->getHelpConfigTotalListSize(); ++place) {
            if (const HelpConfig* topic = store->getHelpTotalConfig(place))
                addTopic(*topic, true, width, elements);
        }
    }
    stack(content_, elements);
}

}  // namespace mora
