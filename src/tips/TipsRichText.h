#pragma once
// A rich text line made of the runs of a piece list, as the toasts and the confirm dialog
// draw them.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/RichText.h"
#include "src/tips/BraceMarkup.h"

namespace mora {

engine::RefPtr<engine::ui::RichText> richTextOfRuns(const std::vector<TipsRun>& runs, int fontSize,
                                                    const std::string& fontName = "");

// The height a confirm dialog gives a line of that natural size in a message panel of that
// width: 25 while it fits with 25 to spare, else one natural line height for each width it
// fills. A panel without width has nothing to wrap into, and the line keeps one height.
float dialogLineHeight(engine::Size natural, float width);

}  // namespace mora
