#pragma once
// The confirm dialog of the family screens (and of any screen that wants its contract): a
// title frame, a message and three buttons. Confirming calls back and leaves the dialog up,
// since the caller removes it when its request's answer arrives and a refusal must leave it
// open; closing or cancelling removes it and then raises "Remove_Tips".
//
// The message is a text, or pieces in reading order: plain text in white, or one n tag
// ("{n=[...]}") in red. A name or number that the caller inserts goes in as
// TipsPiece::literal(text, kRed), so it is shown whole and never read as markup.
#include <functional>
#include <string>

#include "engine/core/Types.h"
#include "src/ScreenLayer.h"
#include "src/tips/BraceMarkup.h"
#include "src/tips/TipsPiece.h"

namespace mora {

class Family_MessageBox_Layer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/family/Family_Tips_Layer";
    static constexpr const char* kFontName = "Helvetica";
    static constexpr int kFontSize = 25;
    static constexpr engine::Color4B kRed{255, 0, 0, 255};

    // Built; the caller adds it as its own child and keeps it until the answer comes.
    static engine::RefPtr<Family_MessageBox_Layer> create(const std::string& titleSpriteName,
                                                          const std::string& msg,
                                                          std::function<void()> callbackFunc);
    static engine::RefPtr<Family_MessageBox_Layer> create(const std::string& titleSpriteName,
                                                          const PieceList& msg,
                                                          std::function<void()> callbackFunc);

    // The runs of a piece list as the dialog draws them.
    static std::vector<TipsRun> runsFor(const PieceList& pieces);

protected:
    Family_MessageBox_Layer() = default;

private:
    void createLayerMenu(const std::string& titleSpriteName);
    void showText(const std::string& msg);
    void showPieces(const PieceList& msg);
    void onDismiss();

    engine::Node* msgPanel_ = nullptr;
    std::function<void()> callback_;
};

}  // namespace mora
