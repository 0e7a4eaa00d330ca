#pragma once
// What the own family's full-screen tabs (my family, members, temple) share. The hub keeps
// the open one as its familyMineLayer: a tab switch builds the next tab, hands it that place
// and closes this one without a word; only a close for good tells the hub, by
// "RemoveFamilyMineLayer".
#include "src/ScreenLayer.h"

namespace mora {

class MainScene;

class FamilyMineTab : public ScreenLayer<> {
public:
    // Its popups, dialogs and the screens it opened over itself close with it, listeners
    // and all.
    void close() override;

protected:
    FamilyMineTab() = default;

    // The next tab takes this one's place on the hub; then this closes.
    void handOver(const engine::RefPtr<engine::Node>& next);
    void closeForGood();
    // On iOS the channel-8 build has no temple: its tab and that tab's caption go.
    void hideTempleForIosChannel8(const char* captionName);
    // The temple tab: the temple screen takes this one's place.
    void openTemple();
    // Closes the dialog or popup of the slot while it is still up, and empties the slot.
    static void closeIfOpen(engine::WeakPtr<engine::Node>& slot);

private:
    MainScene* hub() const;
};

}  // namespace mora
