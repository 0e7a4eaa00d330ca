#pragma once
// The boxed toast in the middle of the screen. Toasts queue first in, first out and show
// one after the other, 0.85 s each; the next box appears in the centre 0.55 s into its
// predecessor's cycle and starts its own when the predecessor is gone.
#include <deque>
#include <optional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "src/tips/BraceMarkup.h"
#include "src/tips/TipsPiece.h"

namespace mora {

class RichTipsLayer : public engine::Layer {
public:
    static constexpr int kZOrder = 102;
    static constexpr float kFontSize = 24;
    // A toast's text is cut to this many bytes before it is laid out: past it, a text from
    // the server would only wrap out of the box.
    static constexpr size_t kMaxTextBytes = 512;

    // A new layer, which becomes the current one.
    static engine::RefPtr<RichTipsLayer> create();
    // The current layer, or a new one made current when there is none.
    static engine::RefPtr<RichTipsLayer> getInstance();
    // The current layer while it is on the running scene; null otherwise.
    static RichTipsLayer* current();

    // A text drawn in one colour (white when none is given).
    void showTips(int tipsType, const std::string& msg,
                  std::optional<engine::Color3B> color = std::nullopt);
    // A markup piece list in the rich toast's tag set.
    void showTips(int tipsType, const PieceList& msg);

    // Boxes waiting or on screen.
    size_t queuedCount() const { return queue_.size(); }
    bool isShowing() const { return showing_; }

    // t and e: the text in colorTable[c]; u: the colour (c1, c2, c3) at opacity c4;
    // o: red. Everything else white.
    static std::vector<TipsRun> runsFor(const PieceList& msg);

protected:
    RichTipsLayer();

private:
    void enqueue(int tipsType, std::vector<TipsRun> runs);
    void showNext();

    static constexpr double kWait = 0.4, kCycle = 0.85;

    std::deque<engine::RefPtr<engine::Node>> queue_;
    bool showing_ = false;
    std::optional<double> cycleEnd_;
};

}  // namespace mora
