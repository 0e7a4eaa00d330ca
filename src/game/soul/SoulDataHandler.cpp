/*
 * Turns the store's soul records into SoulEntry values and hands the soul requests to
 * TranscodingSend. The constructor copies the configuration once, into one list searched by id and
 * one given out for display, so rows loaded after the first getInstance() do not appear until the
 * handler is destroyed and made again. setSoulItem() is static and reads only its record, so it
 * works without the handler. The request methods return no result and change nothing here.
 */
#include "src/game/soul/SoulDataHandler.h"

#include "native/net/TranscodingSend.h"
#include "native/store/GlobalData.h"

namespace mora {
namespace {

// Returned by reference, so getInstance() and destroyInstance() fill and empty the same pointer.
engine::RefPtr<SoulDataHandler>& instance() {
    static engine::RefPtr<SoulDataHandler> handler;
    return handler;
}

// Leaves both property lists empty; setSoulItem() adds them for a record.
SoulEntry scalarFields(const SoulItem& r) {
    SoulEntry e;
    e.id = r.getSoulId();
    e.serverId = r.getServerId();
    e.name = r.getName();
    e.quality = r.getQuality();
    e.grade = r.getGrade();
    e.soulGrade = r.getSoulGrade();
    e.level = r.getLevel();
    e.exp = r.getExp();
    e.levelLimit = r.getLevelLimit();
    e.propertyPercent = r.getPropertyPercent();
    e.randNum = r.getRandNum();
    e.basicNum = r.getBasicNum();
    e.weard = r.getWeard();
    return e;
}

// Row of a position: the kind there, or (none there) the position's own kind with -1.
template <class KindAt, class ValueOf>
SoulEntry::Property propertyRow(int position, KindAt kindAt, ValueOf valueOf,
                                const std::array<std::string_view, 8>& names,
                                const std::array<bool, 8>& percent) {
    // Kinds count from 1 and values are read by kind - 1, not by position. For the random
    // properties, kind 5 at position 2 gives index 4: "眩晕", valueOf(4), percent. Kind 0 there
    // falls back to index 2: "暴击伤害" with -1.
    int kind = kindAt(position);
    bool known = kind >= 1 && kind <= 8;
    size_t index = static_cast<size_t>(known ? kind - 1 : position);
    return {std::string(names[index]), known ? valueOf(kind - 1) : -1, percent[index]};
}

}  // namespace

SoulDataHandler* SoulDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<SoulDataHandler>(new SoulDataHandler());
    return instance().get();
}

void SoulDataHandler::destroyInstance() {
    instance().reset();
}

SoulDataHandler::SoulDataHandler() {
    const GlobalData* store = GlobalData::getInstance();
    for (int i = 0; i < store->getSoulXmlSize(); ++i) {
        const SoulItem* row = store->getSoulXml(i);
        // Missing rows are skipped, so an index in the lists may be lower than the row's index in
        // the store.
        if (!row) continue;
        SoulEntry entry = scalarFields(*row);
        // A configuration row is a kind and not a held soul, so its server id is 0 whatever the
        // record says.
        entry.serverId = 0;
        // The copy has to come before the move below, which leaves the entry's strings and lists
        // unspecified.
        soulXmlList_.push_back(entry);
        showSoulList_.push_back(std::move(entry));
    }
}

SoulEntry SoulDataHandler::setSoulItem(const SoulItem& record) {
    SoulEntry entry = scalarFields(record);
    for (int p = 0; p < SoulItem::kPropertySlots; ++p) {
        entry.randProList.push_back(propertyRow(
            p, [&](int i) { return record.getRandPropertyByTag(i); },
            [&](int k) { return record.getRandPropertyValueByTag(k); }, randPropertyName,
            randIsPercent));
        entry.basicProList.push_back(propertyRow(
            p, [&](int i) { return record.getBasicPropertyByTag(i); },
            [&](int k) { return record.getBasicPropertyValueByTag(k); }, basicPropertyName,
            basicIsPercent));
    }
    return entry;
}

std::optional<SoulEntry> SoulDataHandler::getSoulInXmlForId(int soulId) const {
    // Returns a copy, so a caller may change it without touching the configuration list.
    for (const SoulEntry& entry : soulXmlList_)
        if (entry.id == soulId) return entry;
    return std::nullopt;
}

void SoulDataHandler::requestSoulWear(int serverId, int region) {
    TranscodingSend::getInstance()->soulWear(serverId, region);
}

void SoulDataHandler::requestSoulUnWear(int serverId) {
    TranscodingSend::getInstance()->soulUnWear(serverId);
}

void SoulDataHandler::requestSoulCompound(int itemId) {
    TranscodingSend::getInstance()->soulCompound(itemId);
}

void SoulDataHandler::requestExpandSoulPackage() {
    TranscodingSend::getInstance()->expandSoulPackage();
}

void SoulDataHandler::requestSoulAllResolve(int grade) {
    TranscodingSend::getInstance()->soulAllResolve(grade);
}

void SoulDataHandler::requestSoulUpgrade(int serverId) {
    TranscodingSend::getInstance()->soulUpgrade(serverId);
}

void SoulDataHandler::requestSoulLevelUp(int serverId, bool state) {
    TranscodingSend::getInstance()->getSoulUpExp(serverId, state);
}

void SoulDataHandler::requestSoulRebuild(int serverId) {
    TranscodingSend::getInstance()->soulRestartProperty(serverId);
}

void SoulDataHandler::requestSoulResolve(int serverId) {
    TranscodingSend::getInstance()->soulResolve(serverId);
}

void SoulDataHandler::requestBuySoul(int buyType) {
    TranscodingSend::getInstance()->buySoul(buyType);
}

}  // namespace mora
