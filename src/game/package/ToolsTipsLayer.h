#pragma once
// The detail card of a tools item. In preview it shows the configuration row and offers no
// use; opened from the tools bag it shows the held stack and the actions the item allows:
// compounding soul fragments, opening one or ten of a usable item. A use is tested here
// first (level, count, the chest's key, bag space) and then sent; the card stays open, and
// its own "Get_Item" listener shows what the answer gave on the card's parent and the new
// count, closing the card once none is left. The opener creates it, adds it to itself and
// builds it with createLayerMenu.
#include "engine/core/Ref.h"
#include "native/tools/ToolsItem.h"
#include "src/ScreenLayer.h"

namespace engine::ui {
class Text;
}

namespace mora {

class ToolsTipsLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/ToolsTipsLayer";
    static constexpr float kDescriptionWidth = 288;
    static constexpr float kDescriptionHeight = 100;
    static constexpr int kMostOpenedAtOnce = 10;

    static engine::RefPtr<ToolsTipsLayer> create();

    // Without a record (a preview id not configured, a bag id not held) the card shows
    // nothing and leaves its parent at once.
    void createLayerMenu(int toolsId, bool isPreview = false);

    // How many the ten-open button uses: for a chest or key of the two pairs the chests
    // that have a key (the held count of the card's own id when no chest is held), for
    // any other item the held count; at most ten, and 0 when nothing fits.
    int tenOpenCount() const;
    // The tests before a use, in their order, each with its tip; then the request.
    void use(int count);

protected:
    ToolsTipsLayer() = default;

private:
    void show();
    void bindButtons();
    void onGetItem();

    engine::RefPtr<ToolsItem> record_;
    int toolsId_ = 0;
    bool isInXml_ = false;
    engine::ui::Text* quantity_ = nullptr;
};

}  // namespace mora
