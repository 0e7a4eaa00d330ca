/*
 * Maps the flat server list onto groups and two-column rows, and feeds them to a recycling table
 * as its data source. The static functions do the arithmetic on 1-based positions; the table
 * callbacks apply them to serverCount_ and areaId_. Pressing a group button changes areaId_ and
 * reloads the table, while pressing a server or the mark ends in setArea(). Group buttons carry a
 * group number as their tag, but the mark carries a server id.
 */
#include "src/login/AreaLayer.h"

#include "engine/core/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "native/store/GlobalData.h"
#include "src/login/AreaLayerItem.h"
#include "src/login/LoginScene.h"

namespace mora {

using engine::ui::Button;

// Rounds up: 50 servers make 1 group, 51 make 2, and none make 0.
int AreaLayer::groupCount(int servers) {
    return servers > 0 ? (servers + AREAMAX - 1) / AREAMAX : 0;
}

// A full group has 25 rows. A partly filled last group rounds up to fit an odd server: with 73
// servers, group 2 holds 23 and gets (73 - 50 + 1) / 2 = 12 rows.
int AreaLayer::rowCount(int servers, int group) {
    const int groups = groupCount(servers);
    if (group < 1 || group > groups) return 0;
    if (group == groups && servers % AREAMAX != 0) return (servers - AREAMAX * (group - 1) + 1) / 2;
    return AREAMAX / 2;
}

// Counts down from the top of the group. With 73 servers, row 0 of group 2 is 73 and 72, and row
// 11 is 51 and 50; 50 belongs to group 1, so the right cell becomes 0. In a full group bottom
// stays 0, which right never reaches: the last row of group 1 is 2 and 1.
AreaLayer::Row AreaLayer::rowPositions(int servers, int group, int row) {
    if (row < 0 || row >= rowCount(servers, group)) return {};
    int top = AREAMAX * group, bottom = 0;
    if (group == groupCount(servers) && servers % AREAMAX != 0) {
        top = servers;
        bottom = AREAMAX * (group - 1);
    }
    const int left = top - 2 * row;
    const int right = left - 1;
    return {left, right == bottom ? 0 : right};
}

engine::RefPtr<AreaLayer> AreaLayer::create() {
    engine::RefPtr<AreaLayer> layer(new AreaLayer());
    layer->build();
    return layer;
}

AreaLayer::~AreaLayer() {
    // The table was given this layer as its data source and may outlive it if something else holds
    // a reference.
    if (table_) table_->setDataSource(nullptr);
}

void AreaLayer::build() {
    // Taken once, so the group buttons and the row arithmetic stay in step even if the store's
    // count changes while the layer is open.
    serverCount_ = GlobalData::getInstance()->getGameServerCount();
    areaIdMax_ = groupCount(serverCount_);

    loadLayout(kLayout);

    onClick("Back_Button", [this] { close(); });
    engine::Node* panel = seek<engine::Node>("Panel_Main");
    buildGroups(seek<engine::ui::ListView>("Server_List"));
    buildMark(seek<engine::Node>(panel, "Mark_Node"));

    // Created after serverCount_ is set, because the table's row count comes from it.
    table_ = engine::ui::TableView::create(this, engine::Size(innerWidth, kTableHeight));
    table_->setName("Server_Table");
    seek<engine::Node>(panel, "ScrollView_Node")->addChild(table_);
}

void AreaLayer::buildGroups(engine::Node* list) {
    auto* listView = dynamic_cast<engine::ui::ListView*>(list);
    for (int k = 1; k <= areaIdMax_; ++k) {
        auto button = Button::create(kGroupFrame);
        button->setContentSize(engine::Size(190, 70));
        button->setTag(k);
        button->setName("Group_Button_" + std::to_string(k));
        button->setSwallowTouches(false);
        auto face = engine::ui::LayoutReader::load(kGroupLayout, button->getContentSize());
        // The labels show the full range of the group: group 2 reads 51 and 100, even if it holds
        // fewer servers.
        seek<engine::ui::TextAtlas>(face, "area_label_min")
            ->setString(std::to_string(AREAMAX * (k - 1) + 1));
        seek<engine::ui::TextAtlas>(face, "area_label_max")->setString(std::to_string(AREAMAX * k));
        button->addChild(face);
        button->addClickEventListener(
            [this](engine::ui::Widget* sender) { showGroup(sender->getTag()); });
        groups_.push_back(button.get());
        if (listView) listView->pushBackCustomItem(button);
    }
    markShownGroup();
}

void AreaLayer::buildMark(engine::Node* markNode) {
    const int last = engine::UserDefault::getInstance()->getIntegerForKey("lastServer", 0);
    GameServerData* server =
        last > 0 ? GlobalData::getInstance()->getGameServerForId(last) : nullptr;
    // Without an earlier server, or when its id is no longer in the store, the mark node stays
    // empty.
    if (!server) return;
    auto button = Button::create(kMarkFrame);
    button->setName("Mark_Button");
    button->setTag(server->getServerId());
    const engine::Size size = markNode->getContentSize();
    button->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    auto face = engine::ui::LayoutReader::load(kMarkLayout, button->getContentSize());
    seek<engine::ui::Text>(face, "Name_Label")->setString(server->getName());
    seek<engine::ui::Text>(face, "AreaNumber_Label")
        ->setString(std::to_string(server->getServerId()) + "服");
    button->addChild(face);
    button->addClickEventListener(
        [this](engine::ui::Widget* sender) { setArea(sender->getTag()); });
    markNode->addChild(button);
}

void AreaLayer::markShownGroup() {
    for (Button* button : groups_) {
        const bool shown = button->getTag() == areaId_;
        button->setScale(shown ? kShownGroupScale : 1.0f);
        // The shown group's button takes no touches until another group is chosen.
        button->setTouchEnabled(!shown);
    }
}

void AreaLayer::showGroup(int group) {
    if (group == areaId_ || group < 1 || group > areaIdMax_) return;
    areaId_ = group;
    markShownGroup();
    if (table_) {
        // Scrolling is stopped before the reload, so movement from the old group does not carry
        // into the new rows.
        table_->stopScrolling();
        table_->reloadData();
    }
}

void AreaLayer::setArea(int serverId) {
    // The call can come from a button inside this layer, so the reference keeps it alive until
    // close() has returned.
    engine::RefPtr<AreaLayer> keep(this);
    if (auto* scene = dynamic_cast<LoginScene*>(getParent())) scene->setServerId(serverId);
    close();
}

size_t AreaLayer::numberOfCells(engine::ui::TableView*) {
    return static_cast<size_t>(rowCount(serverCount_, areaId_));
}

engine::Size AreaLayer::cellSizeForIndex(engine::ui::TableView*, size_t) {
    return engine::Size(innerWidth, AreaLayerItem::kRowHeight);
}

engine::RefPtr<engine::ui::TableViewCell> AreaLayer::cellAtIndex(engine::ui::TableView* table,
                                                                 size_t idx) {
    const Row row = rowPositions(serverCount_, areaId_, static_cast<int>(idx));
    engine::RefPtr<engine::ui::TableViewCell> reused = table->dequeueCell();
    // A recycled row keeps its buttons and callback and needs only new positions. The cast also
    // gives null when nothing was dequeued, which leads to a new row below.
    if (auto* item = dynamic_cast<AreaLayerItem*>(reused.get())) {
        item->setupData(row.left, row.right);
        return reused;
    }
    auto item = AreaLayerItem::create();
    // The row's callback holds the layer weakly, so a row neither keeps the layer alive nor calls
    // into one that is gone.
    engine::WeakPtr<AreaLayer> self(this);
    item->createItem(row.left, row.right, innerWidth, [self](int serverId) {
        if (AreaLayer* layer = self.get()) layer->setArea(serverId);
    });
    return item;
}

}  // namespace mora
