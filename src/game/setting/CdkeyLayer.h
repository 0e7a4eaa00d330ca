#pragma once
// The gift-code panel over the settings screen: every press of the exchange button sends the
// code as typed, and while the panel is open every "Get_Item" that arrives, whichever request
// it answers, puts up the items obtained on the settings screen, above the panel. The one
// "Get_Item" listener lives as long as the panel.
#include <string>

#include "src/ScreenLayer.h"

namespace engine::ui {
class TextField;
}

namespace mora {

class CdkeyLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/setting/CdKeyLayer";
    // A shorter "Get_Item" text holds no award entry.
    static constexpr size_t kShortestAward = 5;

    static engine::RefPtr<CdkeyLayer> create();
    void createLayerMenu();
    // Closes the panel with its listener; the other owners of "Get_Item" keep theirs.
    void clear() { close(); }

protected:
    CdkeyLayer() = default;
    // Puts the items of the award up on the screen below the panel.
    virtual void showItems(engine::Node* screen, const std::string& award);

private:
    void exchange();
    void onGetItem();

    engine::ui::TextField* input_ = nullptr;
};

}  // namespace mora
