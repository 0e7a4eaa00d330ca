#pragma once
// The shared confirm dialog: a title frame, lines of markup pieces (tags r, y and g) and
// three buttons. Closing or cancelling only removes the dialog; confirming calls back first.
#include <functional>
#include <string>
#include <vector>

#include "src/ScreenLayer.h"
#include "src/tips/BraceMarkup.h"
#include "src/tips/TipsPiece.h"

namespace mora {

class TipsBoxLayer : public ScreenLayer<> {
public:
    static constexpr float kFontSize = 25;

    // Built and ready; the opener adds it as its own child.
    static engine::RefPtr<TipsBoxLayer> create(const std::string& titleSpriteName,
                                               const std::vector<PieceList>& msg,
                                               std::function<void()> callbackFunc);

    // r red, y yellow, g green; everything else white.
    static std::vector<TipsRun> runsFor(const PieceList& line);

protected:
    TipsBoxLayer() = default;

private:
    void build(const std::string& titleSpriteName, const std::vector<PieceList>& msg);
    void layoutLines(engine::Node* msgPanel, const std::vector<PieceList>& msg);

    std::function<void()> callback_;
};

}  // namespace mora
