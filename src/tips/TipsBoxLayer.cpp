/*
 * Loads the dialog layout, sets its title, fills the message panel with centred lines of coloured
 * runs and wires the three buttons. create stores the callback before build, but it is read only
 * when Enter_Button is pressed. All three buttons end in close.
 */
#include "src/tips/TipsBoxLayer.h"
#include "src/tips/TipsRichText.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"

namespace mora {

namespace {

constexpr const char* kLayout = "ui/family/Family_Tips_Layer";

std::optional<TipsRun> dialogTag(const BraceTag& tag) {
    const std::string text(tag.text);
    switch (tag.letter) {
        case 'r':
            return TipsRun{text, TipsBoxLayer::kRed};
        case 'y':
            return TipsRun{text, TipsBoxLayer::kYellow};
        case 'g':
            return TipsRun{text, TipsBoxLayer::kGreen};
        default:
            // Rejecting the tag leaves the piece as plain text, so {o=[12]} is shown as written.
            return std::nullopt;
    }
}

}  // namespace

std::vector<TipsRun> TipsBoxLayer::runsFor(const PieceList& line) {
    return piecesToRuns(line, "ryg", dialogTag, engine::Color3B::white());
}

engine::RefPtr<TipsBoxLayer> TipsBoxLayer::create(const std::string& titleSpriteName,
                                                  const std::vector<PieceList>& msg,
                                                  std::function<void()> callbackFunc) {
    engine::RefPtr<TipsBoxLayer> layer(new TipsBoxLayer());
    layer->callback_ = std::move(callbackFunc);
    layer->build(titleSpriteName, msg);
    return layer;
}

void TipsBoxLayer::build(const std::string& titleSpriteName, const std::vector<PieceList>& msg) {
    loadLayout(kLayout);

    seek<engine::Sprite>(seek<engine::Node>("Panel_Main"), "Title_Sprite")
        ->setSpriteFrame(titleSpriteName);
    layoutLines(seek<engine::Node>("Msg_Panel"), msg);

    for (const char* name : {"Close_Button", "Cancel_Button"})
        onClick(name, [this] { close(); })->setPressedActionEnabled(true);
    onClick("Enter_Button", [this] {
        // Keep the dialog alive through the callback, which may close its opener.
        engine::RefPtr<TipsBoxLayer> self(this);
        // An empty callback is allowed; confirming then only closes the dialog.
        if (callback_) callback_();
        close();
    })->setPressedActionEnabled(true);
}

void TipsBoxLayer::layoutLines(engine::Node* msgPanel, const std::vector<PieceList>& msg) {
    const engine::Size area = msgPanel->getContentSize();
    std::vector<engine::RefPtr<engine::ui::RichText>> lines;
    std::vector<float> heights;
    for (const PieceList& line : msg) {
        auto text = richTextOfRuns(runsFor(line), kFontSize);
        const engine::Size natural = text->getNaturalSize();
        const float height = dialogLineHeight(natural, area.width);
        // Only a line over the limit gets a fixed size and wraps; in a panel 400 wide the limit is
        // 375. The test matches the one in dialogLineHeight, so size and height agree.
        if (natural.width > area.width - 25) {
            text->ignoreContentAdaptWithSize(false);
            text->setContentSize(engine::Size(area.width, height));
        }
        text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        lines.push_back(text);
        heights.push_back(height);
    }

    float block = 12;
    for (float h : heights) block += h;
    // y is the centre of a line and drops by the height of the line before it. In a panel 200
    // high, two lines of 25 make a block of 62, so they sit at 119 and 94.
    float y = area.height / 2 + block / 2 - 12;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) y -= heights[i - 1];
        lines[i]->setPosition(area.width / 2, y);
        msgPanel->addChild(lines[i]);
    }
}

}  // namespace mora
