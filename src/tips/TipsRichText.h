#pragma once
// A rich text line made of the runs of a piece list, as the toasts and the confirm dialog
// draw them.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/RichText.h"
#include "src/tips/BraceMarkup.h"

namespace mora {

engine::RefPtr<engine::ui::RichText> richTextOfRuns(const std::vector<TipsRun>& runs, int fontSize);

}  // namespace mora
