/*
 * Draws the own side once at the build, then asks the service for opponents and redraws their rows
 * at each "Arena_List" event. A row tap runs onRow, which moves the mark and has showEnemySprite
 * copy the entry's rank, name, level and role id into members. The challenge and the target's
 * sheet read those copies, not the store, so a new list can't swap the target under the player.
 * selectTag is only a row index and says nothing about who stands there now.
 */
#include "src/game/arena/ArenaLayer.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "native/net/TranscodingSend.h"
#include "native/store/ConfigTables.h"
#include "native/store/GlobalData.h"
#include "src/DispatchEvent.h"
#include "src/Formatted.h"
#include "src/ImageName.h"
#include "src/game/MainScene.h"
#include "src/game/arena/ArenaFigure.h"
#include "src/game/arena/ArenaRankingLayer.h"
#include "src/game/arena/ArenaShowLayer.h"
#include "src/game/arena/LazyPlayerList.h"
#include "src/game/arena/PlayerLayer.h"
#include "src/game/setting/HelpLayer.h"
#include "src/moraDefine.h"
#include "src/tips/ShowTips.h"
#include "src/tips/TipsBoxLayer.h"

namespace mora {

namespace ui = engine::ui;

// The list request already goes out in here, before the opener has given the screen a parent.
engine::RefPtr<ArenaLayer> ArenaLayer::create() {
    engine::RefPtr<ArenaLayer> layer(new ArenaLayer());
    layer->createLayerMenu();
    return layer;
}

// Loaded at the first call and kept until the program ends. If the table can't be loaded or
// parsed, that is logged once and default-constructed bands answer every later rank.
const mshared::ArenaBands& ArenaLayer::bands() {
    static const mshared::ArenaBands table = [] {
        std::string error;
        auto rows = ConfigTables::loadTable("arena_rewards");
        auto read = rows ? mshared::ArenaBands::fromJson(*rows, error) : std::nullopt;
        if (!read) engine::log("config: arena_rewards is unusable (%s)", error.c_str());
        return read.value_or(mshared::ArenaBands());
    }();
    return table;
}

// Takes the opponent's rank, not the own one: the stones are what beating that opponent brings,
// such as 25 for rank 1 and 18 for rank 6.
int ArenaLayer::getChallengeReward(int rank) {
    return bands().of(rank).stones;
}

// The three amounts come from one band, so they always belong together: rank 1 gives 300, 100 and
// 300, and an unranked role (0) gives three zeros.
ArenaLayer::ArenaReward ArenaLayer::getArenaReward(int rank) {
    const auto band = bands().of(rank);
    return ArenaReward{band.gems, band.tiangong, band.yinhun};
}

// The layout has to be loaded first, as every seek and onClick below looks its node up by name in
// it.
void ArenaLayer::createLayerMenu() {
    mainNode = loadLayout(kLayout);
    panel_ = seek<engine::Node>("Panel_Challenge");
    // Of the ways this screen closes, only Back sends "Check_New_Tip"; battle() and the replacing
    // buttons leave without it. It is sent before remove(), while the screen is still in place.
    onClick("Back_Button", [this] {
        dispatchEvent("Check_New_Tip");
        remove();
    })->setPressedActionEnabled(true);
    onClick("Help_Button", [this] {
        addChild(HelpLayer::create(helpType::Sub, helpTag::Arena).get());
    })->setPressedActionEnabled(true);
    onClick("Ranking_Button", [this] {
        replaceWith(ArenaRankingLayer::create().get());
    })->setPressedActionEnabled(true);
    // A new screen asks for a new list, with no target and no selection.
    onClick("Change_Button", [this] {
        replaceWith(ArenaLayer::create().get());
    })->setPressedActionEnabled(true);
    onClick("Challenge_Button", [this] { onChallenge(); });
    onClick("BuyChallenge_Button", [this] { openBuyBox(); })->setPressedActionEnabled(true);
    onClick("ArenaShow_Button", [this] {
        addChild(ArenaShowLayer::create().get());
    })->setPressedActionEnabled(true);
    onClick("Player_Button", [this] { ArenaFigure::openOwnSheet(this); });
    // The target's sheet, also after a refresh put someone else on its row.
    onClick("Enemy_Button", [this] {
        if (targetRoleId_) PlayerLayer::openFor(this, *targetRoleId_);
    });
    showSelfSprite();
    // Registered before the request below, so that its answer can't arrive unheard.
    listen("Arena_List", [this] { showArenaList(); });
    TranscodingSend::getInstance()->getArenaList();
}

// Called once by the build. Rank and reward keep what they show then, while the challenge count is
// written again with each list. Without a role record the panel stays as the layout has it.
void ArenaLayer::showSelfSprite() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role) return;
    auto* own = seek<engine::Node>("Panel_Player");
    seek<ui::Text>(own, "Ranking_Label")->setString(ArenaFigure::rankText(role->getArenaRanking()));
    const ArenaReward reward = getArenaReward(role->getArenaRanking());
    seek<ui::Text>(own, "Gem_Label")
        ->setString(formatted("元宝X%d  天工神石X%d  引魂丹X%d", reward.gems, reward.tiangong,
                              reward.yinhun));
    // Kept in a member because showArenaList writes to the same label later.
    timesLabel = seek<ui::Text>(own, "Times_Label");
    timesLabel->setString(formatted("%d", role->getChallengeNumber()));
    ArenaFigure::showOwn(seek<ui::Button>("Challenge_Button"));
}

// Rebuilds all rows from the store, so it can run any number of times. The own figure and the
// chosen opponent's figure lie outside the panel and are not touched.
void ArenaLayer::showArenaList() {
    GlobalData* store = GlobalData::getInstance();
    panel_->removeAllChildren();
    // Rows hang from the upper edge and y grows upward: in a panel 500 high, rows 0, 1 and 2 have
    // their tops at 500, 394 and 288.
    const float top = panel_->getContentSize().height;
    for (int i = 0; i < store->getGladiatorCount(); ++i) {
        const GladiatorData* entry = store->getGladiatorData(i);
        // A missing entry leaves its place empty instead of pulling the later rows up, because
        // position and tag both come from i. A tag thus stays the entry's index in the store.
        if (!entry) continue;
        auto node = ui::LayoutReader::load(kNodeLayout);
        // With no image name for the class and sex, the frame set in the layout stays; the same
        // holds for the badge below.
        if (auto head = getHeadImageName(entry->getOccupation(), entry->getSex()))
            seek<engine::Sprite>(node.get(), "Head_Sprite")->setSpriteFrame(*head);
        if (auto badge = getEquipTitleName(entry->getOccupation()))
            seek<engine::Sprite>(node.get(), "Job_Title")->setSpriteFrame(*badge);
        seek<ui::Text>(node.get(), "Name_Label")->setString(entry->getName());
        seek<ui::Text>(node.get(), "Power_Label")->setString(formatted("%d", entry->getPower()));
        seek<ui::TextAtlas>(node.get(), "Ranking_Label")
            ->setString(formatted("%d", entry->getRanking()));
        seek<ui::Text>(node.get(), "Reward_Label")
            ->setString(formatted("+%d黑铁矿石", getChallengeReward(entry->getRanking())));
        auto row = LazyPlayerList::makeRow(i, node.get(), [this](int tag) { onRow(tag); });
        // The anchor is the row's upper left corner, which makes the y below its top edge.
        row->setAnchorPoint(engine::Vec2(0, 1));
        row->setPosition(0, top - kRowPitch * static_cast<float>(i));
        panel_->addChild(row.get());
    }
    // The row of the same index is marked again; the target stays as it was.
    if (selectTag) setSelectBox(panel_, std::nullopt, selectTag);
    // Read from the record again, so a count changed since the build shows with the next list.
    if (const RoleData* role = store->getRoleData())
        timesLabel->setString(formatted("%d", role->getChallengeNumber()));
}

// setSelectBox needs the former tag to unmark that row, so selectTag may only be overwritten after
// it.
void ArenaLayer::onRow(int tag) {
    setSelectBox(panel_, selectTag, tag);
    selectTag = tag;
    showEnemySprite(tag);
}

// Without an entry at tag the former target stays complete, since nothing is written before the
// check.
void ArenaLayer::showEnemySprite(int tag) {
    const GladiatorData* entry = GlobalData::getInstance()->getGladiatorData(tag);
    if (!entry) return;
    // These four belong to one opponent and are set together; a rank above 0 is also what tells
    // battle() that a target exists.
    ranking = entry->getRanking();
    rankerName = entry->getName();
    rankerLevel = entry->getLevel();
    targetRoleId_ = entry->getRoleId();
    auto* button = seek<ui::Button>("Challenge_Button");
    // The prompt gives way to the figure at the first choice, and nothing here shows it again. A
    // new screen starts with it visible.
    seek<engine::Sprite>(button, "Select_Title")->setVisible(false);
    ArenaFigure::showEntry(button, tag);
}

// The count is checked before the target, so with no challenges left the tip appears even if
// nobody is chosen. A missing role record gives the same tip.
void ArenaLayer::onChallenge() {
    const RoleData* role = GlobalData::getInstance()->getRoleData();
    if (!role || role->getChallengeNumber() <= 0) {
        showRichTips(tipsType::System, "挑战次数已用完");
        return;
    }
    battle();
}

void ArenaLayer::battle() {
    // 0 is the value before a choice: the tap then does nothing and the screen stays open.
    if (ranking <= 0) return;
    auto* hub = dynamic_cast<MainScene*>(getParent());
    if (!hub) return;
    // The target is handed over before remove(), the last use of this screen.
    hub->setArenaBattle(ranking, rankerName, rankerLevel);
    remove();
}

// Each entry of lines is one line of the box, made of pieces; those in {y=[...]} or {g=[...]} are
// the marked-up parts. With 2 purchases left at VIP 3 the box reads "是否花20元宝购买1次挑战?" and
// "当前Vip3还可购买2次".
void ArenaLayer::openBuyBox() {
    GlobalData* store = GlobalData::getInstance();
    const RoleData* role = store->getRoleData();
    if (!role) return;
    std::vector<PieceList> lines;
    if (role->getChallengeBuy() > 0) {
        lines.push_back({"是否花", formatted("{y=[%d元宝]}", kChallengePrice), "购买",
                         formatted("{g=[%d次]}", 1), "挑战?"});
        lines.push_back({"当前", formatted("{y=[Vip%d]}", role->getVip()), "还可购买",
                         formatted("{g=[%d次]}", role->getChallengeBuy())});
    } else {
        PieceList line{"已达购买上限"};
        // The hint needs a higher level to exist: with 11 entries in the VIP table, level 9 still
        // gets it and level 10 does not.
        if (role->getVip() < store->getVipXmlCount() - 1) line.push_back(",升级Vip可提升上限");
        lines.push_back(line);
    }
    // Confirmed at the limit too: the service's answer decides.
    addChild(TipsBoxLayer::create(kBuyTitle, lines, [] {
                 // Uses nothing of the screen, and changes no count itself.
                 TranscodingSend::getInstance()->buyArenaChallenge();
             }).get());
}

}  // namespace mora
