/*
 * Builds the soul card in three steps: a header from the entry, buttons chosen by the mode, and a
 * scrolled list of attribute lines. Button presses either send a request through the soul handler,
 * call the parent as host, or open a follow-up screen on that same parent. The list mixes the
 * entry's own numbers with percents from the store and, for worn souls, the attributes of the
 * equipment on the slot. The parent is looked up at the moment of the press, so the card must be
 * attached by then, and whatever needs the parent runs before the card is cleared.
 */
#include "src/game/soul/SoulTipsLayer.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "native/moraui/BattleLabel.h"
#include "native/store/GlobalData.h"
#include "shared/soul/SoulEngraving.h"
#include "src/Formatted.h"
#include "src/ScrollList.h"
#include "src/game/effect/Effect.h"
#include "src/game/soul/SoulDataHandler.h"
#include "src/game/soul/SoulDegreeRaising.h"
#include "src/game/soul/SoulSwallowLayer.h"
#include "src/game/soul/SoulTipsHost.h"
#include "src/game/soul/SoulUpgradeLayer.h"
#include "src/moraSingleHandlerDefine.h"
#include "src/tips/ShowTips.h"
#include "src/tips/TipsBoxLayer.h"

namespace mora {
namespace {

namespace ui = engine::ui;
using mshared::Attribute;
using mshared::SoulEngraving;

const engine::Color4B kOrange(137, 81, 1, 255);
const engine::Color4B kGreen(34, 104, 0, 255);
const engine::Color4B kRed(255, 32, 32, 255);
const engine::Color4B kBlue(99, 159, 232, 255);
const engine::Color4B kWhite(255, 255, 255, 255);

constexpr float kWrapMargin = 5;
// The divisor for percents kept in hundredths: 10000 stands for 100%, a factor of one.
constexpr int kWhole = 10000;

// The engraved line's name, by its first attribute.
const char* engravedName(Attribute::Id low) {
    // Ranged attributes are named by their lower end. Whatever has no case of its own falls to the
    // last name.
    switch (low) {
        case Attribute::Hp:
            return "生命：";
        case Attribute::Mp:
            return "法力：";
        case Attribute::PAttackMin:
            return "物理攻击：";
        case Attribute::MAttackMin:
            return "魔法攻击：";
        case Attribute::TAttackMin:
            return "道术攻击：";
        case Attribute::PDefenceMin:
            return "物理防御：";
        case Attribute::MDefenceMin:
            return "魔法防御：";
        default:
            return "道术防御：";
    }
}

// The list's lines as they are made, laid out once all are known.
class Lines {
public:
    explicit Lines(float width) : width_(width) {}

    void plain(const std::string& text, engine::Color4B color) {
        auto label = ui::Text::create(text, "", SoulTipsLayer::kFontSize);
        label->setTextColor(color);
        label->setTextAreaSize(engine::Size(width_ - kWrapMargin, 0));
        nodes_.push_back(label);
    }
    void base(const std::string& name, const std::string& value) {
        auto label = moraui::BattleLabel::create();
        label->setBaseAttrString(name, value);
        nodes_.push_back(label);
    }
    void best(const std::string& name, const std::string& value) {
        auto label = moraui::BattleLabel::create();
        label->setBestAttrString(name, value);
        nodes_.push_back(label);
    }

    engine::RefPtr<engine::Node> layer() const {
        auto layer = engine::Node::create();
        // One line height more than there are lines, which leaves a margin at both ends. Three
        // lines give a height of 120 with the lines centred at 90, 60 and 30.
        const float height = SoulTipsLayer::kLineHeight * static_cast<float>(nodes_.size() + 1);
        layer->setContentSize(engine::Size(width_, height));
        for (size_t i = 0; i < nodes_.size(); ++i) {
            // Anchored at the left edge and half height, so the position is the middle of the line
            // whatever the label's kind.
            nodes_[i]->setAnchorPoint(engine::Vec2(0, 0.5f));
            nodes_[i]->setPosition(0,
                                   height - SoulTipsLayer::kLineHeight * static_cast<float>(i + 1));
            layer->addChild(nodes_[i].get());
        }
        return layer;
    }

private:
    float width_;
    std::vector<engine::RefPtr<engine::Node>> nodes_;
};

}  // namespace

engine::RefPtr<SoulTipsLayer> SoulTipsLayer::create() {
    return engine::RefPtr<SoulTipsLayer>(new SoulTipsLayer());
}

// The three fields are set before anything is built: showList reads whose_, and the button
// listeners read soul_ and slot_ when pressed.
void SoulTipsLayer::createLayerMenu(const SoulEntry& soul, int mode, int slot, int whose) {
    soul_ = soul;
    slot_ = slot;
    whose_ = whose;
    loadLayout(kLayout);
    showHeader(soul_);
    bindButtons(mode);
    showList(mode, slot);
    // In every mode: an answer closes the card whichever card sent its request.
    listen("Soul_Resolve", [this] {
        showRichTips(tipsType::System, "分解成功");
        clear();
    });
    listen("Soul_Restart_Property", [this] {
        showRichTips(tipsType::System, "重铸成功");
        clear();
    });
}

void SoulTipsLayer::showHeader(const SoulEntry& soul) {
    auto* icon = seek<engine::Sprite>("Equip_Sprite");
    icon->setSpriteFrame(formatted("%d.png", soul.id));
    soulEffect(soul.grade, icon);
    // Frame names for the grade have two digits, so grade 3 takes "03.png".
    seek<engine::Sprite>("Color_Sprite")->setSpriteFrame(formatted("%02d.png", soul.grade));
    seek<ui::TextBMFont>("Level_Label")->setString(formatted("Lv%d", soul.level));
    auto* name = seek<ui::Text>("EquipName_Label");
    // The suffix appears from the first guide grade on; at 0 the plain name stands alone.
    name->setString(soul.soulGrade > 0 ? formatted("%s+%d", soul.name.c_str(), soul.soulGrade)
                                       : soul.name);
    // A grade without a colour leaves the name in the colour the layout gave it.
    if (auto color = colorType(soul.grade)) name->setTextColor(*color);
    seek<ui::Text>("Job_Label")->setString(formatted("阶位：%d阶", soul.grade));
    seek<ui::Text>("Grade_Label")->setString(formatted("%d", soul.grade));
}

void SoulTipsLayer::bindButtons(int mode) {
    onClick("Back_Button", [this] { clear(); })->setPressedActionEnabled(true);
    // The modes with actions show the three action buttons and hide Close_Button. Preview and
    // Others do the reverse.
    const bool acts = mode == SoulTipsMode::Worn || mode == SoulTipsMode::NotWorn ||
                      mode == SoulTipsMode::Package;
    auto* left = seek<ui::Button>("Left_Button");
    auto* right = seek<ui::Button>("Right_Button");
    auto* rightUp = seek<ui::Button>("RightUp_Button");
    auto* closeButton = onClick("Close_Button", [this] { clear(); });
    for (ui::Button* button : {left, right, rightUp}) {
        button->setVisible(acts);
        button->setPressedActionEnabled(true);
    }
    closeButton->setVisible(!acts);
    closeButton->setPressedActionEnabled(true);
    // The hidden buttons get no listeners and keep the titles of the layout.
    if (!acts) return;

    auto* leftTitle = seek<engine::Sprite>(left, "LeftBtn_Title");
    auto* rightTitle = seek<engine::Sprite>(right, "RightBtn_Title");
    if (mode == SoulTipsMode::Package) {
        leftTitle->setSpriteFrame("soul_btnsprite_rebuild.png");
        left->addClickEventListener([this](ui::Widget*) { rebuild(); });
        rightTitle->setSpriteFrame("soul_btnsprite_resolve.png");
        // Resolving goes out on the press itself, with no question first, unlike rebuilding.
        right->addClickEventListener([this](ui::Widget*) {
            if (SoulDataHandler* souls = soulHandler.get())
                souls->requestSoulResolve(soul_.serverId);
        });
        seek<engine::Sprite>(rightUp, "RightBtn_Title")
            ->setSpriteFrame("soul_upgrade_btn_title.png");
        rightUp->addClickEventListener([this](ui::Widget*) { raiseDegree(); });
        return;
    }
    // The bag mode has returned above, so what is left is Worn or, in the else branch, NotWorn.
    // Both share the upgrade and swallow buttons below.
    if (mode == SoulTipsMode::Worn) {
        leftTitle->setSpriteFrame("soul_btnsprite_unwear.png");
        left->addClickEventListener([this](ui::Widget*) { unwear(soul_, slot_); });
    } else {
        leftTitle->setSpriteFrame("equip_wear_title.png");
        left->addClickEventListener([this](ui::Widget*) { wear(soul_, slot_); });
    }
    rightTitle->setSpriteFrame("soul_btnsprite_upgrade.png");
    right->addClickEventListener([this](ui::Widget*) { openOnParent<SoulUpgradeLayer>(); });
    rightUp->addClickEventListener([this](ui::Widget*) { openOnParent<SoulSwallowLayer>(); });
}

void SoulTipsLayer::rebuild() {
    const std::vector<PieceList> lines = {
        {"是否花", formatted("{g=[%d元宝]}", kRebuildGems), "重铸天魂"},
        {"(重铸后返还80%魂魄精血) "},
    };
    // Copied out so the dialog's callback holds a plain number and does not reach back into the
    // card.
    const int serverId = soul_.serverId;
    // The card stays until the answer; the dialog goes with it.
    addChild(TipsBoxLayer::create("soul_btnsprite_rebuild_title.png", lines, [serverId] {
                 if (SoulDataHandler* souls = soulHandler.get())
                     souls->requestSoulRebuild(serverId);
             }).get());
}

void SoulTipsLayer::raiseDegree() {
    // A soul without a tier row has no next tier either.
    const SoulItem* row = GlobalData::getInstance()->config().soulById(soul_.id);
    // A next id of 0 marks the last tier. The card stays open here, since no screen follows.
    if (!row || row->getNextId() == 0) {
        showRichTips(tipsType::System, "该天魂已是最高阶");
        return;
    }
    openOnParent<SoulDegreeRaising>();
}

template <class Screen>
void SoulTipsLayer::openOnParent() {
    // The order matters: the screen is built from soul_ and added to the parent while the card
    // still hangs there. clear() comes last because it takes the card off its parent and may
    // release it, so no member may be touched afterwards.
    auto screen = Screen::create();
    screen->createLayerMenu(soul_);
    if (engine::Node* parent = getParent()) parent->addChild(screen.get());
    clear();
}

void SoulTipsLayer::wear(const SoulEntry& soul, int slot) {
    // No wear goes out without a slot of the nine.
    if (slot < WearRegion::WEAPON || slot > WearRegion::RRING) {
        engine::log("SoulTipsLayer: no slot to wear soul %d on", soul.serverId);
        clear();
        return;
    }
    // The store is changed right after the request, without waiting for an answer, and before the
    // host is told, so a host that redraws from the store finds the soul worn.
    if (SoulDataHandler* souls = soulHandler.get()) souls->requestSoulWear(soul.serverId, slot);
    GlobalData::getInstance()->wearSoulForId(slot, soul.serverId);
    if (SoulTipsHost* h = host()) h->wear(soul.serverId);
    clear();
}

void SoulTipsLayer::unwear(const SoulEntry& soul, int slot) {
    // The request names the soul by its server id alone; the slot is for the host. The host is
    // called before clear(), while the card still has its parent.
    if (SoulDataHandler* souls = soulHandler.get()) souls->requestSoulUnWear(soul.serverId);
    if (SoulTipsHost* h = host()) h->unwear(slot);
    clear();
}

SoulTipsHost* SoulTipsLayer::host() const {
    // A card with no parent also ends as null here, since casting a null pointer gives null.
    // Callers test the result and still close the card.
    auto* h = dynamic_cast<SoulTipsHost*>(getParent());
    if (!h) engine::log("SoulTipsLayer: the card's parent is no soul card host");
    return h;
}

void SoulTipsLayer::showList(int mode, int slot) {
    auto list = createDataLayer(soul_, mode, slot);
    showAtTop(seek<ui::ScrollView>("Attr_Scroll"), list.get());
}

engine::RefPtr<engine::Node> SoulTipsLayer::createDataLayer(const SoulEntry& soul, int mode,
                                                            int slot) {
    GlobalData* store = GlobalData::getInstance();
    // These percents are in hundredths, as the store keeps them: 1500 means 15%. They are divided
    // by 100 for display and used undivided in the sums below.
    const int levelPercent = store->getPropertyPercentByLevel(soul.level);
    const int gradePercent = store->getSoulGradePropertyPercent(soul.grade, soul.soulGrade);
    const long long need = store->getLevelUpExpByLevel(soul.level + 1);
    // At the top level nothing more is needed: the bar is full.
    const long long expPercent = need > 0 ? soul.exp * 100LL / need : 100;

    auto* scroll = seek<ui::ScrollView>("Attr_Scroll");
    Lines lines(scroll->getContentSize().width);
    lines.plain(formatted("灵魂铭刻：铭刻%d%%装备属性", soul.propertyPercent / 100), kOrange);
    lines.plain(
        formatted("当前等级：%d/%d  经验值：%lld%%", soul.level, soul.levelLimit, expPercent),
        kGreen);
    lines.plain(formatted("等级加成：铭刻属性+%d%%", levelPercent / 100), kGreen);
    lines.plain(formatted("引魂加成：通灵属性+%d%%", gradePercent / 100), kRed);

    lines.plain("【铭刻属性】", kOrange);
    const EquipItem* piece = nullptr;
    // Own equipment serves for Worn and for the own soul sheet, the viewed player's for the rest
    // of Others. Other modes leave the piece null, NotWorn included although it has a slot, and
    // the list then says "未装备".
    if (mode == SoulTipsMode::Worn ||
        (mode == SoulTipsMode::Others && whose_ == PlayerType::SELF)) {
        piece = store->getWearEquip(slot);
    } else if (mode == SoulTipsMode::Others) {
        piece = store->getOtherWearEquip(slot);
    }
    if (!piece) {
        lines.plain("未装备", kWhite);
    } else {
        // The soul's share and the level's bonus are added, not multiplied: 2000 and 500 engrave
        // 2500, which is 25% of the piece's main attributes.
        const int percent = soul.propertyPercent + levelPercent;
        for (const auto& line : SoulEngraving::lines(piece->attributePiece().main, percent)) {
            lines.base(engravedName(line.low),
                       line.range ? formatted("%lld-%lld", static_cast<long long>(line.lowValue),
                                              static_cast<long long>(line.highValue))
                                  : formatted("%lld", static_cast<long long>(line.lowValue)));
        }
    }

    lines.plain("【定魂属性】", kBlue);
    if (mode == SoulTipsMode::Preview) {
        lines.plain("未知", kWhite);
    } else {
        for (const SoulEntry::Property& row : soul.randProList) {
            // A value of -1 marks a row with nothing in it, which gets no line.
            if (row.value == -1) continue;
            // Percent rows are kept in hundredths, so 250 becomes 2.5 with a percent sign; other
            // rows show the value as it is.
            lines.best(row.key, row.isPercent ? "+" + shortest(row.value / 100.0) + "%"
                                              : "+" + shortest(row.value));
        }
    }

    lines.plain("【通灵属性】", kGreen);
    if (mode == SoulTipsMode::Preview) {
        lines.plain("未知", kWhite);
    } else {
        for (size_t i = 0; i < soul.basicProList.size(); ++i) {
            const SoulEntry::Property& row = soul.basicProList[i];
            // The position counts from 1 and comes from the index in the full list, so an empty
            // row skipped below still uses up its place and later rows keep their unlock levels.
            const int position = static_cast<int>(i) + 1;
            if (row.value == -1) continue;
            // A locked row hides its value and names the level that opens it: the second position
            // shows twice kLevelsPerPosition.
            if (!SoulEngraving::spiritUnlocked(soul.level, position)) {
                lines.plain(
                    formatted("未领悟(lv.%d领悟)", SoulEngraving::kLevelsPerPosition * position),
                    kWhite);
                continue;
            }
            const double value = row.value / 100.0;
            std::string text = "+" + shortest(value) + "%";
            // The guide grade's bonus is a share of the row itself, shown in brackets beside it. A
            // value of 3 with 5000 gives 3 * 5000 / 10000 = 1.5, so the line reads +3%(+1.5%).
            if (gradePercent > 0) text += "(+" + shortest(value * gradePercent / kWhole) + "%)";
            lines.best(row.key, text);
        }
    }
    auto layer = lines.layer();
    // Taken after the layout, when the number of lines is final; each call overwrites the height
    // of the one before.
    dataHeight = layer->getContentSize().height;
    return layer;
}

}  // namespace mora
