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
    // The colours of the tags r, y and g; a literal run of outside text takes one of them.
    static constexpr engine::Color3B kRed{255, 0, 0}, kYellow{220, 220, 0}, kGreen{0, 220, 0};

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
