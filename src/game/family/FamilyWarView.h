#pragma once
// The city war tab as the temple draws it into its content panel, from the store at the
// moment of drawing: the stage of the week and its countdown, and per city what the stage
// allows (registration, joining, the boxes of registered families, the battle effect, the
// holder and the salary), the progress button and the help. The temple owns the listeners
// it registers and the countdown that calls tick().
#include <array>

#include "engine/core/Node.h"
#include "src/ListenerList.h"
#include "src/game/family/FamilyWarStage.h"

namespace mora {

// What the temple keeps for the tab from one drawing to the next.
struct FamilyWarState {
    // The salary was not taken during this visit of the temple.
    bool isGiftTrue = true;
    // The city whose registration tip opened last.
    int tipCity = 0;
};

class FamilyWarView : public engine::Node {
public:
    static constexpr const char* kLayout = "ui/familyWar/FamilyWar_main";
    static constexpr const char* kBoxFont = "Helvetica";
    static constexpr float kBoxFontSize = 15;
    static constexpr float kEffectFrameTime = 0.08f;
    static constexpr int kEffectFrames = 6;

    // host: where the tip and the help open.
    static engine::RefPtr<FamilyWarView> create(engine::Node* host, ListenerList& listeners,
                                                FamilyWarState& state, engine::Size size);

    // Shows the seconds left; false once none are left.
    bool tick();
    const FamilyWarStage& stage() const { return stage_; }

private:
    FamilyWarView(engine::Node* host, FamilyWarState& state) : host_(host), state_(state) {}
    void build(ListenerList& listeners, engine::Size size);
    engine::Node* part(const std::string& name) const;
    template <class T>
    T* part(const std::string& name) const;
    void showCity(const char* widget, int city, bool visible) const;

    void showRegistration();
    void showJoining();
    void showBattle();
    void showResults();
    void fillBoxes();
    void toggleBox(int city, bool closeOthers);
    void closeBoxes();

    void apply(int city);
    void join(int city);
    void onApplied();
    void onJoined();
    void onPaid();
    void onAwardTaken();
    void openProgress();
    // The first city, 1 to 3, that my family holds; 0 for none.
    int firstHeldCity() const;

    engine::Node* host_;
    FamilyWarState& state_;
    engine::Node* main_ = nullptr;
    FamilyWarStage stage_;
    long long end_ = 0;
    int myCity_ = 0;
};

}  // namespace mora
