#pragma once
// The help pop-up. A feature's help button opens one topic by its tag (helpType::Sub); the
// settings screen opens every topic of the full list, each under a green title
// (helpType::Total). The page asks and hears nothing: it lays the texts out and closes.
//
// Stacking, from the top of the scroll content: each element hangs from its top-left at
// x = kLeft, kGap below the element before (the first kGap below the top). A line counts
// as high as it renders; a title counts kTitleFontSize whatever it renders to, so a title
// that wraps reaches into what follows. The content is as tall as the counted heights plus
// kGap each, and never lower than the view.
#include <optional>

#include "src/ScreenLayer.h"

namespace engine::ui {
class ScrollView;
}

namespace mora {

class HelpLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/setting/HelpScene";
    static constexpr float kTitleFontSize = 35;
    static constexpr float kLineFontSize = 25;
    static constexpr float kGap = 25;
    static constexpr float kLeft = 5;

    // Built at once; the opener adds it over its own widgets. The tag counts only with Sub.
    static engine::RefPtr<HelpLayer> create(int helpType, std::optional<int> helpTag = {});
    void createLayerMenu(int helpType, std::optional<int> helpTag);

protected:
    HelpLayer() = default;

private:
    engine::ui::ScrollView* content_ = nullptr;
};

}  // namespace mora
