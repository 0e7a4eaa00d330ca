/*
 * Draws two server buttons per row and reports the chosen server's id through a callback.
 * createItem() builds the buttons once; setupData() can then refill them as often as the row is
 * reused. The button tag links the two parts: fill() writes the server id into it, and the touch
 * handler reads it on release.
 */
#include "src/login/AreaLayerItem.h"

#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "native/store/GlobalData.h"
#include "src/moraDefine.h"

namespace mora {

using engine::ui::Button;
using engine::ui::seek;

// An unknown status falls back to the MAINTAIN entry, which is dereferenced unchecked and so must
// stay in the table.
std::string AreaLayerItem::statusFrameName(int status) {
    if (auto frame = ServerStatusName.lookup(status)) return std::string(*frame);
    return std::string(*ServerStatusName.lookup(ServerStatus::MAINTAIN));
}

engine::RefPtr<AreaLayerItem> AreaLayerItem::create() {
    return engine::RefPtr<AreaLayerItem>(new AreaLayerItem());
}

void AreaLayerItem::createItem(int leftId, int rightId, float innerWidth,
                               std::function<void(int)> fn) {
    fn_ = std::move(fn);
    setContentSize(engine::Size(innerWidth, kRowHeight));
    // The buttons are centred in the two halves: a width of 535 puts them at 133.75 and 401.25.
    left_ = makeButton(innerWidth / 4);
    right_ = makeButton(innerWidth * 3 / 4);
    setupData(leftId, rightId);
}

Button* AreaLayerItem::makeButton(float x) {
    auto button = Button::create(kButtonFrame);
    button->setPosition(engine::Vec2(x, kRowHeight / 2));
    // The table scrolls under a press that starts on a button.
    button->setSwallowTouches(false);
    auto face = engine::ui::LayoutReader::load(kServerLayout, button->getContentSize());
    // fill() finds the face by this name.
    face->setName("Server_Face");
    button->addChild(face);
    button->addTouchEventListener(
        [this](engine::ui::Widget* sender, engine::ui::TouchEventType type) {
            // Measured in world space, because scrolling moves the row while its position inside
            // the table stays the same.
            const float rowY = convertToWorldSpace(engine::Vec2()).y;
            if (type == engine::ui::TouchEventType::Began) {
                pressRowY_ = rowY;
            } else if (type == engine::ui::TouchEventType::Ended) {
                // A move from 100 to 105 still counts as a press, a move to 106 does not.
                if (std::fabs(rowY - pressRowY_) > kPressSlack) return;
                if (fn_) fn_(sender->getTag());
            }
        });
    addChild(button);
    return button.get();
}

void AreaLayerItem::setupData(int leftId, int rightId) {
    fill(left_, leftId);
    fill(right_, rightId);
}

void AreaLayerItem::fill(Button* button, int position) {
    if (!button) return;
    // Positions start at 1 and store indexes at 0, so position 51 reads index 50. Position 0 skips
    // the lookup and leaves the cell hidden.
    GameServerData* server =
        position > 0 ? GlobalData::getInstance()->getGameServerData(position - 1) : nullptr;
    button->setVisible(server != nullptr);
    // Set on both paths, so a button hidden by an earlier fill works again when the row is reused.
    button->setTouchEnabled(server != nullptr);
    if (!server) return;
    button->setTag(server->getServerId());
    engine::Node* face = button->getChildByName("Server_Face");
    seek<engine::ui::Text>(face, "Name_Label")->setString(server->getName());
    seek<engine::ui::Text>(face, "AreaNumber_Label")
        ->setString(std::to_string(server->getServerId()) + "服");
    seek<engine::Sprite>(face, "Status_Sprite")
        ->setSpriteFrame(statusFrameName(server->getStatus()));
}

}  // namespace mora
