#include "src/game/map/PKMapFightInfoLayer.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "native/store/GlobalData.h"
#include "src/moraDefine.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {

namespace ui = engine::ui;

namespace {

// By PK_TYPE 1 to 6; the slots are the time, the city, the other player and the equipment.
constexpr std::array<std::string_view, 6> kTemplates{
    "%s，你在%s地图中被%s恶意攻击，你战败了，无损失。",
    "%s，你在%s地图中被%s恶意攻击，你战败了，损失了%s。",
    "%s，你在%s地图中被%s恶意攻击，你战胜了他。",
    "%s，你在%s地图中恶意攻击%s，你战败了。",
    "%s，你在%s地图中恶意攻击%s，你战胜了他，一无所获。",
    "%s，你在%s地图中恶意攻击%s，你战胜了他，获得了%s。",
};

constexpr engine::Color3B kPlain{255, 255, 255};
constexpr engine::Color3B kUnknownQuality{255, 0, 0};

ui::RichElement run(std::string text, engine::Color3B color) {
    ui::RichElement element;
    element.text = std::move(text);
    element.color = color;
    element.fontName = PKMapFightInfoLayer::kFontName;
    element.fontSize = PKMapFightInfoLayer::kFontSize;
    return element;
}

}  // namespace

engine::RefPtr<PKMapFightInfoLayer> PKMapFightInfoLayer::create() {
    engine::RefPtr<PKMapFightInfoLayer> layer(new PKMapFightInfoLayer());
    layer->build();
    return layer;
}

void PKMapFightInfoLayer::build() {
    loadLayout(kLayout);
    onClick("Close_Button", [this] { clear(); })->setPressedActionEnabled(true);
    listen("Update_PKRecord", [this] { showRecords(); });
}

std::string PKMapFightInfoLayer::ageText(long long dropTime, long long currentTime) {
    const long long age = std::llabs(currentTime - dropTime);
    if (age <= 3600) return "刚刚";
    if (age <= 24 * 3600) return "一小时前";
    if (age <= 48 * 3600) return "一天前";
    return "两天前";
}

std::optional<std::vector<ui::RichElement>> PKMapFightInfoLayer::sentence(
    const PKMapDataHandler::Record& record, const std::vector<PKMapDataHandler::City>& cities) {
    if (record.pkType < PK_TYPE::ATTACKED_FAIL || record.pkType > PK_TYPE::ATTACK_SUCCESS_GET) {
        engine::log("PK records: no sentence for kind %d", record.pkType);
        return std::nullopt;
    }
    std::string city;
    for (const auto& c : cities) {
        if (c.id == record.mapId) {
            city = c.name;
            break;
        }
    }
    // Only the kinds that tell a piece show one; a piece the catalogue lacks shows empty.
    std::string equipment;
    if (record.equipId != 0) {
        if (const EquipItem* item = GlobalData::getInstance()->getEquipItemInXml(record.equipId))
            equipment = item->getName();
    }
    engine::Color3B quality = kUnknownQuality;
    if (auto c = colorType(record.equipColor)) quality = engine::Color3B(c->r, c->g, c->b);
    const std::array<ui::RichElement, 4> slots{
        run(ageText(record.dropTime, record.currentTime), battleColorTable.type),
        run(city, announcementColor.PURPLE),
        run(record.name, battleColorTable.enemy),
        run(equipment, quality),
    };
    std::vector<ui::RichElement> runs;
    std::string_view rest = kTemplates[static_cast<size_t>(record.pkType - 1)];
    for (const auto& slot : slots) {
        const size_t at = rest.find("%s");
        if (at == std::string_view::npos) break;
        if (at > 0) runs.push_back(run(std::string(rest.substr(0, at)), kPlain));
        runs.push_back(slot);
        rest.remove_prefix(at + 2);
    }
    if (!rest.empty()) runs.push_back(run(std::string(rest), kPlain));
    return runs;
}

void PKMapFightInfoLayer::showRecords() {
    auto* scroll = seek<ui::ScrollView>("Info_ScrollView");
    scroll->removeAllChildren();
    const float viewWidth = scroll->getContentSize().width;
    const float width = viewWidth - kGap;
    PKMapDataHandler* pk = pkHandler.get();
    std::vector<engine::RefPtr<ui::RichText>> texts;
    float content = 0;
    if (pk) {
        for (const auto& record : pk->getRecordList()) {
            auto runs = sentence(record, pk->getPKMapInfoList());
            if (!runs) continue;
            auto text = ui::RichText::create();
            for (const auto& r : *runs) text->pushBackElement(r);
            const engine::Size natural = text->getNaturalSize();
            float height = natural.height;
            if (natural.width > width && width > 0)
                height = std::ceil(natural.width / width) * natural.height;
            text->setContentSize(engine::Size(width, height));
            text->ignoreContentAdaptWithSize(false);
            text->setAnchorPoint(engine::Vec2(0, 1));
            content += height + kGap;
            texts.push_back(text);
        }
    }
    const float inner = content + 2 * kGap;
    scroll->setInnerContainerSize(engine::Size(viewWidth, inner));
    auto container = engine::Node::create();
    container->setName("Info_Container");
    container->setContentSize(engine::Size(viewWidth, content));
    container->setAnchorPoint(engine::Vec2(0, 1));
    container->setPosition(0, scroll->getInnerContainerSize().height);
    float top = content;
    for (const auto& text : texts) {
        top -= kGap;
        text->setPosition(10, top);
        top -= text->getContentSize().height;
        container->addChild(text.get());
    }
    scroll->getInnerContainer()->addChild(container.get());
    scroll->jumpToTop();
}

}  // namespace mora
