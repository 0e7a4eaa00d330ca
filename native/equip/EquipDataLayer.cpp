/*
 * Turns a piece's attribute lines at a chosen strengthen level into a column of text widgets. The
 * shared rules work out the lines from the piece and the store's strengthen steps, rowsOf folds a
 * minimum and the maximum after it into one range row, and create stacks one text per row from the
 * top down. EquipItem::createDataLayer only forwards here, so the level shown is the caller's and
 * not the piece's own.
 */
#include "native/equip/EquipDataLayer.h"

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "native/equip/EquipItem.h"
#include "native/store/GlobalData.h"

namespace mora {
namespace {

using mshared::Attribute;
using Line = mshared::EquipAttributes::Line;

constexpr engine::Color4B kMainColor(255, 240, 200, 255);
constexpr engine::Color4B kBestColor(0x01, 0xC0, 0xFF, 255);

// The name of a range, by the pair's position from PAttackMin.
constexpr const char* kRangeNames[] = {"物攻", "魔攻", "道攻", "物防", "魔防", "道防"};

struct Row {
    std::string text;
    bool best = false;
};

// Minimum and maximum alternate from PAttackMin on, so an even distance from it marks a minimum: 2
// is MAttackMin, 3 is MAttackMax.
bool isRangeMin(const Line& line) {
    if (!line.attr || line.best) return false;
    const int a = *line.attr;
    return a >= Attribute::PAttackMin && a <= Attribute::TDefenceMin &&
           (a - Attribute::PAttackMin) % 2 == 0;
}

std::vector<Row> rowsOf(const std::vector<Line>& lines) {
    std::vector<Row> rows;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // A minimum without its maximum right behind it is no pair and gets a plain "+value" row.
        // The size check has to come before lines[i + 1] is read.
        const bool pair = isRangeMin(line) && i + 1 < lines.size() && !lines[i + 1].best &&
                          lines[i + 1].attr && *lines[i + 1].attr == *line.attr + 1;
        if (pair) {
            // Two attributes share one name, hence the halving: MDefenceMin lies 8 past PAttackMin
            // and takes name 4.
            const char* name = kRangeNames[(*line.attr - Attribute::PAttackMin) / 2];
            rows.push_back({std::string(name) + "：" + std::to_string(line.value) + "-" +
                                std::to_string(lines[i + 1].value),
                            false});
            // The maximum is already in this row, so it must not get one of its own.
            ++i;
        } else {
            rows.push_back({line.name + "：+" + std::to_string(line.value), line.best});
        }
    }
    return rows;
}

}  // namespace

// Defined beside the widget it builds, so the record's own file needs no widgets (the
// battle record's fuzz target builds it alone).
engine::RefPtr<engine::Node> EquipItem::createDataLayer(float width, float height,
                                                        int strengthenLevel) const {
    return EquipDataLayer::create(*this, width, height, strengthenLevel);
}

engine::RefPtr<engine::Node> EquipDataLayer::create(const EquipItem& item, float width, float,
                                                    int strengthenLevel) {
    const auto& steps = GlobalData::getInstance()->config().strengthenSteps();
    const std::vector<Row> rows =
        rowsOf(mshared::EquipAttributes::lines(item.attributePiece(), steps, strengthenLevel));

    auto layer = engine::Node::create();
    const float listHeight = kLineHeight * static_cast<float>(rows.size());
    layer->setContentSize(engine::Size(width, listHeight));
    for (size_t i = 0; i < rows.size(); ++i) {
        auto text = engine::ui::Text::create(rows[i].text, "", kFontSize);
        text->setTextColor(rows[i].best ? kBestColor : kMainColor);
        text->setAnchorPoint(engine::Vec2(0, 0.5f));
        // The anchor is the middle of the left edge, so y is the centre of the row. Two rows make
        // a height of 56 with centres at 42 and 14.
        text->setPosition(0, listHeight - kLineHeight * (static_cast<float>(i) + 0.5f));
        layer->addChild(text.get());
    }
    return layer;
}

}  // namespace mora
