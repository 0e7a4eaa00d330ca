/*
 * Draws the city war tab from what the store holds at that moment, then follows clicks and events.
 * build() fixes the stage, the countdown's end and the family's city, wires the buttons, and lets
 * the stage choose one of four show functions. Clicks on apply, join or salary only open a tip or
 * send a request; the city marks change when the matching event arrives through the caller's
 * listener list. The salary flag and the city last applied for live in the FamilyWarState passed
 * in, which must outlive the view.
 */
#include "src/game/family/FamilyWarView.h"

#include <set>
#include <string>

#include "engine/core/Action.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetLookup.h"
#include "native/store/GlobalData.h"
#include "src/CountdownText.h"
#include "src/DecimalText.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/LocalCalendar.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/Family_War_Tip.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/game/gift/GiftDataHandler.h"
#include "src/game/setting/HelpLayer.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"

namespace mora {
namespace {

namespace ui = engine::ui;

// May be null, so each caller tests it before sending; without a handler the click is dropped
// silently.
FamilyDataHandler* handler() {
    return familyHandler.get();
}

GlobalData* store() {
    return GlobalData::getInstance();
}

std::string cityName(const char* widget, int city) {
    return std::string(widget) + std::to_string(city);
}

// The registered families of a city, in list order.
std::vector<FamilyBattleJoiner*> joinersOf(int city) {
    // City 1 and 2 pick their own list and any other number falls to the third, so callers must
    // pass 1 to 3. The pointers still belong to the store: use them at once and don't keep them.
    const GlobalData* g = store();
    std::vector<FamilyBattleJoiner*> out;
    const int size = city == 1   ? g->getFamilyBattleOneJoinerSize()
                     : city == 2 ? g->getFamilyBattleTwoJoinerSize()
                                 : g->getFamilyBattleThreeJoinerSize();
    for (int i = 0; i < size; ++i) {
        FamilyBattleJoiner* j = city == 1   ? g->getFamilyBattleOneJoiner(i)
                                : city == 2 ? g->getFamilyBattleTwoJoiner(i)
                                            : g->getFamilyBattleThreeJoiner(i);
        if (j) out.push_back(j);
    }
    return out;
}

int holderId(int city) {
    const FamilyBattleItemInfo* info = store()->getFamilyBattleItemInfo();
    return city == 1   ? info->getWinFamilyOneId()
           : city == 2 ? info->getWinFamilyTwoId()
                       : info->getWinFamilyThreeId();
}

const std::string& holderName(int city) {
    const FamilyBattleItemInfo* info = store()->getFamilyBattleItemInfo();
    return city == 1 ? info->getOneName() : city == 2 ? info->getTwoName() : info->getThreeName();
}

// One of the comma-separated role ids of the joiners is mine.
bool haveJoined(const FamilyItem& family) {
    const std::string& actors = family.getFightCityActor();
    const int me = store()->getRoleId();
    size_t from = 0;
    // For "12,7" and role 7, the first piece is "12", from moves to 3, and the last piece "7"
    // matches. Whole ids are compared, so role 1 is not found in "12". The <= lets an empty string
    // or a trailing comma yield one empty piece; after the last piece from is size + 1, which ends
    // the loop.
    while (from <= actors.size()) {
        size_t comma = actors.find(',', from);
        if (comma == std::string::npos) comma = actors.size();
        if (auto id = parseDecimal(std::string_view(actors).substr(from, comma - from));
            id && *id == me)
            return true;
        from = comma + 1;
    }
    return false;
}

}  // namespace

engine::RefPtr<FamilyWarView> FamilyWarView::create(engine::Node* host, ListenerList& listeners,
                                                    FamilyWarState& state, engine::Size size) {
    // A reference is held before build() runs, since build() already adds children and hands out
    // callbacks that point at the view.
    engine::RefPtr<FamilyWarView> view(new FamilyWarView(host, state));
    view->build(listeners, size);
    return view;
}

engine::Node* FamilyWarView::part(const std::string& name) const {
    return ui::seek<engine::Node>(main_, name);
}

// Searches below main_, so it works only once build() has set that. The template is defined here
// and private, which keeps its use to this source file.
template <class T>
T* FamilyWarView::part(const std::string& name) const {
    return ui::seek<T>(main_, name);
}

// The widget is used without a null check: the layout must have one under this name for each city
// from 1 to 3, such as "Button_join2".
void FamilyWarView::showCity(const char* widget, int city, bool visible) const {
    part(cityName(widget, city))->setVisible(visible);
}

void FamilyWarView::build(ListenerList& listeners, engine::Size size) {
    auto node = ui::LayoutReader::load(kLayout);
    main_ = ui::seek<engine::Node>(node.get(), "Main_Panel");
    main_->setContentSize(size);
    // The view now holds the layout, which keeps main_, a plain pointer into it, valid after the
    // local reference goes.
    addChild(node);

    const FamilyItem* family = store()->getMyFamilyItem();
    myCity_ = family ? family->getFightCityId() : 0;
    stage_ = FamilyWarStage::at(store()->getFamilyBattleTime()->getServerTime());
    // The remaining seconds become a fixed end on the local clock, so later ticks need no server
    // time. This must precede the first tick(), which would otherwise count from an end of 0.
    end_ = LocalCalendar::now() + stage_.secondsLeft;
    part<ui::Text>("stage_label")->setString(stage_.label());
    tick();

    for (int city = 1; city <= 3; ++city) {
        part<ui::Button>(cityName("Button_apply", city))
            ->addClickEventListener([this, city](ui::Widget*) { apply(city); });
        part<ui::Button>(cityName("Button_join", city))
            ->addClickEventListener([this, city](ui::Widget*) { join(city); });
        part<ui::Button>(cityName("Button_quick", city))
            ->addClickEventListener([this, city](ui::Widget*) {
                // Outside the battle, opening one city's box closes the other two; during the
                // battle each box toggles alone, so several can stay open for comparison.
                toggleBox(city, stage_.kind != FamilyWarStage::Battle);
            });
        part<ui::Button>(cityName("get_Button", city))->addClickEventListener([](ui::Widget*) {
            if (FamilyDataHandler* h = handler()) h->requestGetFamilyBattlePay();
        });
    }
    part<ui::Button>("Button_zhankuang")->addClickEventListener([this](ui::Widget*) {
        openProgress();
    });
    part<ui::Button>("Button_explain")->addClickEventListener([this](ui::Widget*) {
        host_->addChild(HelpLayer::create(helpType::Sub, helpTag::FamilyBat));
    });
    // A click on the panel itself closes all boxes. main_ is held as a plain node, hence the cast
    // to a type that takes clicks.
    if (auto* panel = dynamic_cast<ui::Widget*>(main_))
        panel->addClickEventListener([this](ui::Widget*) { closeBoxes(); });

    // The boxes are filled in every stage; the stage functions decide only whether the button that
    // opens them is made visible.
    fillBoxes();
    switch (stage_.kind) {
        case FamilyWarStage::Registration:
            showRegistration();
            break;
        case FamilyWarStage::Joining:
            showJoining();
            break;
        case FamilyWarStage::Battle:
            showBattle();
            break;
        case FamilyWarStage::Results:
            showResults();
            break;
    }

    // These callbacks capture the view, so the owner of the list must drop them before the view is
    // destroyed.
    listeners.add("Family_Battle_Apply", [this] { onApplied(); });
    listeners.add("Family_Battle_Join", [this] { onJoined(); });
    listeners.add("Family_Battle_Get_Pay", [this] { onPaid(); });
    listeners.add("Get_FamilyAward", [this] { onAwardTaken(); });
}

bool FamilyWarView::tick() {
    // With end_ at 1090, a clock of 1000 shows 90 seconds and returns true; at 1100 the difference
    // is -10, which is shown as 0 and returns false.
    const long long left = end_ - LocalCalendar::now();
    part<ui::Text>("time_label")->setString(countdownText(left > 0 ? left : 0));
    return left > 0;
}

void FamilyWarView::showRegistration() {
    for (int city = 1; city <= 3; ++city) {
        // A family registers for one city: with myCity_ 0 all three apply buttons show, with
        // myCity_ 2 none does and city 2 carries the mark.
        showCity("Button_apply", city, myCity_ == 0);
        showCity("Image_over", city, myCity_ == city);
    }
}

void FamilyWarView::showJoining() {
    const FamilyItem* family = store()->getMyFamilyItem();
    const bool joined = family && haveJoined(*family);
    for (int city = 1; city <= 3; ++city) {
        // Until the player has joined, the button shows at all three cities, even those the family
        // did not register for; join() turns the wrong ones away.
        showCity("Button_join", city, !joined);
        showCity("Image_over", city, joined && myCity_ == city);
        showCity("Button_quick", city, true);
    }
}

void FamilyWarView::showBattle() {
    for (int city = 1; city <= 3; ++city) {
        auto* effect = part<engine::Sprite>(cityName("Arena_Effect", city));
        std::vector<std::string> frames;
        // Frames are numbered from 1, pk_effect_1.png to pk_effect_6.png; at 0.08 seconds each,
        // one round of the loop lasts 0.48 seconds.
        for (int i = 1; i <= kEffectFrames; ++i) frames.push_back(formatted("pk_effect_%d.png", i));
        effect->setVisible(true);
        effect->runAction(engine::RepeatForever::create(
            engine::Animate::create(std::move(frames), kEffectFrameTime).get()));
        showCity("Button_quick", city, true);
    }
}

void FamilyWarView::showResults() {
    for (int city = 1; city <= 3; ++city) {
        const std::string& name = holderName(city);
        part<ui::Text>(cityName("Text_zhanling", city))
            ->setString(name.empty() ? "无家族占领" : "占领: " + name);
    }
    const int held = firstHeldCity();
    // Without a held city neither the salary button nor its taken mark is touched, so both stay as
    // the layout has them.
    if (held == 0) return;
    const RoleGuardInfo* guard = store()->getRoleGuardInfo();
    // Both sources must say untaken. The store's record may still read 0 after a claim, and the
    // flag that onPaid() clears keeps a redraw from offering the salary again. With no guard
    // record the flag alone decides.
    const bool untaken = (!guard || guard->getFightCityGift() == 0) && state_.isGiftTrue;
    showCity("get_Button", held, untaken);
    showCity("Get_All_", held, !untaken);
}

int FamilyWarView::firstHeldCity() const {
    const FamilyItem* family = store()->getMyFamilyItem();
    if (!family) return 0;
    // A family holding cities 2 and 3 gets 2, so the salary is offered at a single city.
    for (int city = 1; city <= 3; ++city)
        if (holderId(city) == family->getFamilyId()) return city;
    return 0;
}

void FamilyWarView::fillBoxes() {
    for (int city = 1; city <= 3; ++city) {
        auto* list = part<ui::ListView>(cityName("ListView_", city));
        std::set<int> seen;
        for (const FamilyBattleJoiner* joiner : joinersOf(city)) {
            // A family listed twice gets one line, at its first place in the list. The set is new
            // for each city, so the same family may still appear in another city's box.
            if (!seen.insert(joiner->getJoinFamilyId()).second) continue;
            auto line = ui::RichText::create();
            ui::RichElement name;
            name.text = joiner->getJoinFamilyName();
            name.fontName = kBoxFont;
            name.fontSize = kBoxFontSize;
            // Copied from the name so that both runs share font and size; only text and colour
            // differ.
            ui::RichElement mark = name;
            mark.text = "  已报名";
            mark.color = engine::Color3B(255, 0, 0);
            line->pushBackElement(name);
            line->pushBackElement(mark);
            // The line takes the list's width and a height of 15 + 4 = 19.
            line->setContentSize(engine::Size(list->getContentSize().width, kBoxFontSize + 4));
            list->pushBackCustomItem(line.get());
        }
    }
}

void FamilyWarView::toggleBox(int city, bool closeOthers) {
    for (int other = 1; other <= 3; ++other) {
        engine::Node* box = part(cityName("Tips_Box", other));
        // The city's own box flips, so a second click on its button closes it again.
        if (other == city)
            box->setVisible(!box->isVisible());
        else if (closeOthers)
            box->setVisible(false);
    }
}

void FamilyWarView::closeBoxes() {
    for (int city = 1; city <= 3; ++city) showCity("Tips_Box", city, false);
}

void FamilyWarView::apply(int city) {
    const FamilyItem* family = store()->getMyFamilyItem();
    // Without a family the job is 0, which is meant to match neither of the two jobs that may
    // register.
    const int job = family ? family->getMyJob() : 0;
    if (job != familyJobType::Family_Father && job != familyJobType::Family_Mother) {
        showRichTips(tipsType::System, "不可操作");
        return;
    }
    // Kept before the tip opens because the success event brings no city along; onApplied() reads
    // it back from here.
    state_.tipCity = city;
    auto tip = Family_War_Tip::create();
    tip->createLayerMenu(city);
    host_->addChild(tip);
}

void FamilyWarView::join(int city) {
    // Without a registered city myCity_ is 0, which equals no button's city, so each click ends
    // here. The request needs no city for the same reason: it can only be the family's own.
    if (city != myCity_) {
        showRichTips(tipsType::System, "不可操作");
        return;
    }
    if (FamilyDataHandler* h = handler()) h->requestJoinFamilyBattle();
}

void FamilyWarView::onApplied() {
    showRichTips(tipsType::System, "报名成功");
    // Takes the place of the value read from the store in build(), so the mark appears without a
    // redraw.
    myCity_ = state_.tipCity;
    for (int city = 1; city <= 3; ++city) {
        showCity("Button_apply", city, false);
        showCity("Image_over", city, city == myCity_);
    }
}

void FamilyWarView::onJoined() {
    showRichTips(tipsType::System, "加入成功");
    for (int city = 1; city <= 3; ++city) {
        showCity("Button_join", city, false);
        // Only the family's city gains the mark; the other two keep what showJoining() gave them.
        if (city == myCity_) showCity("Image_over", city, true);
    }
}

void FamilyWarView::onPaid() {
    // Cleared before the event goes out, so a redraw that follows from it already sees the salary
    // as taken. The view listens for that same event itself, and onAwardTaken() then swaps the
    // button for the mark.
    state_.isGiftTrue = false;
    GiftDataHandler::creditClaimAward();
    dispatchEvent("Get_FamilyAward");
}

void FamilyWarView::onAwardTaken() {
    for (int city = 1; city <= 3; ++city) showCity("get_Button", city, false);
    // The held city is looked up again from the store; with none, only the buttons are hidden.
    if (const int held = firstHeldCity()) showCity("Get_All_", held, true);
}

void FamilyWarView::openProgress() {
    // Battle progress can be asked for only once the results stage has begun. This view only sends
    // the request and listens for no answer to it.
    if (stage_.kind != FamilyWarStage::Results) {
        showRichTips(tipsType::System, "暂不能查看");
        return;
    }
    if (FamilyDataHandler* h = handler()) h->requestGetFamilyBattleDate();
}

}  // namespace mora
