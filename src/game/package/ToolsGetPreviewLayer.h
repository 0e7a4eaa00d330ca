#pragma once
// The contents preview: what a chest or gift pack holds, as a row of item cells on the
// items-obtained panel's layout. Its cells take no taps; its back and close buttons remove
// it. The opener creates it, builds it with createLayerMenu and adds it to itself.
#include <string_view>

#include "engine/core/Ref.h"
#include "src/ScreenLayer.h"

namespace mora {

class ToolsGetPreviewLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/ToolsGetLayer";

    static engine::RefPtr<ToolsGetPreviewLayer> create();

    // The contents of the tools row of that id; an empty list when the row is missing or
    // has no contents list.
    void createLayerMenu(int toolsId);
    // Fills the list from a contents text: every entry counts, a count of 0 included, and
    // souls make no cell.
    void parse(std::string_view contents);

protected:
    ToolsGetPreviewLayer() = default;
};

}  // namespace mora
