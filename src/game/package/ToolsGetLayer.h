#pragma once
// The panel of items obtained: what an award string (as a rule the last "Get_Item"
// message) gave the player, as a row of item cells, with an optional reward button. The
// opener creates it, builds it with createLayerMenu and adds it to a node of its choice.
#include <functional>
#include <string_view>

#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"

namespace mora {

class ToolsGetLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/ToolsGetLayer";
    // Shorter texts hold no entry.
    static constexpr size_t kShortestAward = 5;

    // An empty layer.
    static engine::RefPtr<ToolsGetLayer> create();
    // The panel of the last "Get_Item" award on parent; false, adding nothing, when that
    // text is too short to hold an entry. The screens that close or redraw on a purchase's
    // answer go by the result.
    static bool showGetItemOn(engine::Node* parent);

    // Below kShortestAward bytes nothing is built and the layer leaves its parent; added
    // afterwards it shows nothing and takes no touches.
    void createLayerMenu(std::string_view award);
    // Shows the reward button, which runs the callback (when there is one) and then closes
    // the panel, and hides the back button. Does nothing on an empty panel.
    void setRewardBtn(std::function<void()> callback);

protected:
    ToolsGetLayer() = default;

private:
    bool built_ = false;
};

}  // namespace mora
