/*
 * Turns each game request into one JSON line and hands it to the server connection. Named requests
 * go through send(), which wraps the operation and its arguments, and package texts go through
 * luaSend(); both end in write(), which numbers the message, serialises it and logs it when the
 * connection refuses it. One instance holds the connection and the running number, so requests of
 * different features share one sequence. Two requests depend on the store being filled beforehand:
 * enter() reads the login ticket and tencentPay() the remembered charge tier.
 */
#include "native/net/TranscodingSend.h"

#include "engine/core/Log.h"
#include "native/store/GlobalData.h"

namespace mora {
namespace {

// A function-local static is built at the first call, so its construction does not depend on the
// order of other globals. It is returned by reference because getInstance() fills the same pointer
// that destroyInstance() empties.
std::unique_ptr<TranscodingSend>& slot() {
    static std::unique_ptr<TranscodingSend> instance;
    return instance;
}

}  // namespace

// Creates the sender on first use, and again after destroyInstance(). The check takes no lock, so
// callers have to stay on one thread.
TranscodingSend* TranscodingSend::getInstance() {
    auto& s = slot();
    // The constructor is private, so std::make_unique could not call it; new inside a member can.
    if (!s) s.reset(new TranscodingSend());
    return s.get();
}

// Pointers handed out by getInstance() dangle after this. The next getInstance() builds a fresh
// sender whose numbering starts at 1 again and whose connection has to be opened anew. Without an
// instance this does nothing.
void TranscodingSend::destroyInstance() {
    slot().reset();
}

// The message must be a JSON object, since the number is added to it as a key. An indent of -1
// gives text without line breaks, and dump() escapes newlines inside strings, so a message stays
// one wire line. Invalid UTF-8 becomes the replacement character where the default handler would
// throw.
void TranscodingSend::write(Json message, const std::string& what) {
    // Incremented before use, so the first message carries 1. A refused message has used up its
    // number: if 5 is dropped, the next one is 6.
    message["seq"] = ++seq_;
    // Arguments are never logged: some carry passwords.
    if (!connection_.send(message.dump(-1, ' ', false, Json::error_handler_t::replace))) {
        // The message is not kept here, so the caller has to ask again if the request still
        // matters.
        engine::log("net: request %s dropped: not connected", what.c_str());
    }
}

void TranscodingSend::send(const std::string& op, Json args) {
    // Null, an array or a plain value is replaced by {}, so the args of a named request are an
    // object on the wire.
    if (!args.is_object()) args = Json::object();
    // With op "getMail" and mailId 12 this gives {"op":"getMail","args":{"mailId":12}}, to which
    // write() adds seq. The op doubles as the log label.
    write(Json{{"op", op}, {"args", std::move(args)}}, op);
}

// The code and text sit beside op instead of inside args, which is why this goes to write()
// directly. The text travels as a JSON string and is not parsed here, so the receiver gets its
// quotes and newlines back unchanged.
void TranscodingSend::luaSend(const std::string& text, int code) {
    // Both ends are included: 104 and 110 pass, 103 and 111 stop here, before write(), and use up
    // no sequence number.
    if (code < 104 || code > 110) {
        engine::log("net: package with code %d not sent (104-110 only)", code);
        return;
    }
    // The label includes the code, so a drop is logged as "request package 105 dropped".
    write(Json{{"op", "package"}, {"code", code}, {"text", text}},
          "package " + std::to_string(code));
}

void TranscodingSend::registerAccount(const std::string& username, const std::string& password) {
    // A braced list of pairs that each start with a string becomes a JSON object; the argument
    // lists below rely on this too.
    send("registerAccount", {{"username", username}, {"password", password}});
}
void TranscodingSend::login(const std::string& username, const std::string& password) {
    send("login", {{"username", username}, {"password", password}});
}
void TranscodingSend::getUserId(const std::string& sid) {
    send("getUserId", {{"sid", sid}});
}
void TranscodingSend::sdkLogin(int channel, const std::string& account, int platform) {
    send("sdkLogin", {{"channel", channel}, {"account", account}, {"platform", platform}});
}

// The ticket is read at the moment of the call, so the login answer has to be applied first.
// Called in the same frame as login(), this would go out with an earlier ticket or none.
void TranscodingSend::enter(int serverId, int userId) {
    Json args{{"serverId", serverId}, {"userId", userId}};
    // The game server admits the user only with the ticket of its login.
    const std::string& ticket = GlobalData::getInstance()->ticket();
    // Without a ticket the key is left out, not sent empty: enter(3, 42) then carries just
    // serverId 3 and userId 42.
    if (!ticket.empty()) args["ticket"] = ticket;
    send("enter", std::move(args));
}
void TranscodingSend::getRandName() {
    send("getRandName", Json::object());
}
void TranscodingSend::setCharactor(const std::string& name, const std::string& job,
                                   const std::string& sex) {
    send("setCharactor", {{"name", name}, {"job", job}, {"sex", sex}});
}
void TranscodingSend::getRankingList(int kind) {
    send("getRankingList", {{"kind", kind}});
}

void TranscodingSend::getAllSkill() {
    send("getAllSkill", Json::object());
}
void TranscodingSend::upSkillLevel(int drugs, int skillId) {
    send("upSkillLevel", {{"drugs", drugs}, {"skillId", skillId}});
}
// The ids form one array in parameter order, and a 0 keeps its place: setSkillUse(300001, 0, 0, 0)
// sends [300001,0,0,0].
void TranscodingSend::setSkillUse(int id1, int id2, int id3, int id4) {
    send("setSkillUse", {{"skillIds", {id1, id2, id3, id4}}});
}

void TranscodingSend::setBattle(int mapType, int mapIndex) {
    send("setBattle", {{"mapType", mapType}, {"mapIndex", mapIndex}});
}
void TranscodingSend::setQuickBattle(int mapType, int mapIndex) {
    send("setQuickBattle", {{"mapType", mapType}, {"mapIndex", mapIndex}});
}
// The four values lose their names on the wire, where only their place in flags tells them apart,
// so the order white, green, blue, purple must stay.
void TranscodingSend::setBattleSettings(int white, int green, int blue, int purple) {
    send("setBattleSettings", {{"flags", {white, green, blue, purple}}});
}
void TranscodingSend::setArenaBattle(int ranking) {
    send("setArenaBattle", {{"ranking", ranking}});
}
void TranscodingSend::startFamilyBoss(int position) {
    send("startFamilyBoss", {{"position", position}});
}
void TranscodingSend::revengeFight(int mailId) {
    send("revengeFight", {{"mailId", mailId}});
}
void TranscodingSend::attackPKMapPlayer(int roleId) {
    send("attackPKMapPlayer", {{"roleId", roleId}});
}
void TranscodingSend::fightBoss(int number) {
    send("fightBoss", {{"number", number}});
}

void TranscodingSend::buyBossNumber() {
    send("buyBossNumber", Json::object());
}

void TranscodingSend::getPKFightPlayer() {
    send("getPKFightPlayer", Json::object());
}
void TranscodingSend::buyPkFightCount() {
    send("buyPkFightCount", Json::object());
}
void TranscodingSend::getPKRecord() {
    send("getPKRecord", Json::object());
}
void TranscodingSend::getPlayerData(int roleId) {
    send("getPlayerData", {{"roleId", roleId}});
}
void TranscodingSend::getArenaList() {
    send("getArenaList", Json::object());
}
void TranscodingSend::buyArenaChallenge() {
    send("buyArenaChallenge", Json::object());
}

void TranscodingSend::setEquipWear(int serverId, int hand) {
    send("setEquipWear", {{"serverId", serverId}, {"hand", hand}});
}
void TranscodingSend::setEquipUnwear(int serverId) {
    send("setEquipUnwear", {{"serverId", serverId}});
}
void TranscodingSend::setEquipSell(int serverId) {
    send("setEquipSell", {{"serverId", serverId}});
}
// locked goes out as a number, unlike the state of getSoulUpExp(), which is a JSON boolean.
void TranscodingSend::setEquipLocked(int serverId, int locked) {
    send("setEquipLocked", {{"serverId", serverId}, {"locked", locked}});
}
void TranscodingSend::setEquipSellForColor(int color) {
    send("setEquipSellForColor", {{"color", color}});
}
void TranscodingSend::washPkValue() {
    send("washPkValue", Json::object());
}
void TranscodingSend::setEquipStrengthen(int serverId, int protect) {
    send("setEquipStrengthen", {{"serverId", serverId}, {"protect", protect}});
}
void TranscodingSend::equipmentUpGrade(int serverId) {
    send("equipmentUpGrade", {{"serverId", serverId}});
}
void TranscodingSend::useAddLuck(int toolsId) {
    send("useAddLuck", {{"toolsId", toolsId}});
}
void TranscodingSend::setToolsUse(int toolsId, int count) {
    send("setToolsUse", {{"toolsId", toolsId}, {"count", count}});
}
void TranscodingSend::expandPackage() {
    send("expandPackage", Json::object());
}
void TranscodingSend::openShop() {
    send("openShop", Json::object());
}
void TranscodingSend::buyItem(int mallItemId, int count) {
    send("buyItem", {{"mallItemId", mallItemId}, {"count", count}});
}
// Nothing is filtered, so the array has six entries even when ids are 0 or repeated.
void TranscodingSend::setTripodMelting(int id0, int id1, int id2, int id3, int id4, int id5) {
    send("setTripodMelting", {{"serverIds", {id0, id1, id2, id3, id4, id5}}});
}
void TranscodingSend::setEquipSmeltingChange(int serverId) {
    send("setEquipSmeltingChange", {{"serverId", serverId}});
}
void TranscodingSend::setEquipSmeltingUp(int serverId, int tier) {
    send("setEquipSmeltingUp", {{"serverId", serverId}, {"tier", tier}});
}
// The target has a key of its own, so it cannot be mistaken for a fifth feed.
void TranscodingSend::setTripodSwallow(int feed0, int feed1, int feed2, int feed3, int target) {
    send("setTripodSwallow", {{"feeds", {feed0, feed1, feed2, feed3}}, {"target", target}});
}

// The parameter hides the slot() helper of this file inside the body; here slot is the plain
// number that is sent.
void TranscodingSend::soulWear(int serverId, int slot) {
    send("soulWear", {{"serverId", serverId}, {"slot", slot}});
}
void TranscodingSend::soulUnWear(int serverId) {
    send("soulUnWear", {{"serverId", serverId}});
}
void TranscodingSend::soulCompound(int toolsId) {
    send("soulCompound", {{"toolsId", toolsId}});
}
void TranscodingSend::expandSoulPackage() {
    send("expandSoulPackage", Json::object());
}
void TranscodingSend::soulAllResolve(int grade) {
    send("soulAllResolve", {{"grade", grade}});
}
void TranscodingSend::soulUpgrade(int serverId) {
    send("soulUpgrade", {{"serverId", serverId}});
}
void TranscodingSend::getSoulUpExp(int serverId, bool state) {
    send("getSoulUpExp", {{"serverId", serverId}, {"state", state}});
}
void TranscodingSend::soulRestartProperty(int serverId) {
    send("soulRestartProperty", {{"serverId", serverId}});
}
void TranscodingSend::soulResolve(int serverId) {
    send("soulResolve", {{"serverId", serverId}});
}
void TranscodingSend::buySoul(int buyType) {
    send("buySoul", {{"buyType", buyType}});
}

void TranscodingSend::openFamily() {
    send("openFamily", Json::object());
}
void TranscodingSend::getAllFamilyInfo() {
    send("getAllFamilyInfo", Json::object());
}
// The wire key is "name", not the parameter's name.
void TranscodingSend::createFamily(const std::string& familyName) {
    send("createFamily", {{"name", familyName}});
}
void TranscodingSend::joinFamily(int familyId) {
    send("joinFamily", {{"familyId", familyId}});
}
void TranscodingSend::upgradeFamily() {
    send("upgradeFamily", Json::object());
}
void TranscodingSend::changeFamilyNotice(int noticeType, const std::string& msg) {
    send("changeFamilyNotice", {{"noticeType", noticeType}, {"msg", msg}});
}
void TranscodingSend::dissolveFamily() {
    send("dissolveFamily", Json::object());
}
void TranscodingSend::operateFamily(int roleId, int operateType) {
    send("operateFamily", {{"roleId", roleId}, {"operateType", operateType}});
}
void TranscodingSend::getFamilyMemberInfo() {
    send("getFamilyMemberInfo", Json::object());
}
void TranscodingSend::getFamilyApplyerList() {
    send("getFamilyApplyerList", Json::object());
}
void TranscodingSend::openFamilyShop() {
    send("openFamilyShop", Json::object());
}
void TranscodingSend::buyFamilyShopItem(int itemId) {
    send("buyFamilyShopItem", {{"itemId", itemId}});
}
void TranscodingSend::refreshFamilyShop() {
    send("refreshFamilyShop", Json::object());
}
void TranscodingSend::openFamilyCard() {
    send("openFamilyCard", Json::object());
}
void TranscodingSend::getFamilyGem(bool freeTag) {
    send("getFamilyGem", {{"freeTag", freeTag}});
}
void TranscodingSend::buyFamilyBatTimes() {
    send("buyFamilyBatTimes", Json::object());
}
void TranscodingSend::getFamilyBossBox() {
    send("getFamilyBossBox", Json::object());
}
void TranscodingSend::familyBattleInit() {
    send("familyBattleInit", Json::object());
}
void TranscodingSend::familyBattleApply(int city) {
    send("familyBattleApply", {{"city", city}});
}
void TranscodingSend::familyBattleJoin() {
    send("familyBattleJoin", Json::object());
}
void TranscodingSend::familyBattleGetPay() {
    send("familyBattleGetPay", Json::object());
}
void TranscodingSend::familyBattleGetDate() {
    send("familyBattleGetDate", Json::object());
}

void TranscodingSend::getChatWorldMsg() {
    send("getChatWorldMsg", Json::object());
}
// Quotes and line breaks in the typed text are escaped by write(), so they cannot end the wire
// line early.
void TranscodingSend::sendChatMsg(const std::string& text) {
    send("sendChatMsg", {{"text", text}});
}
void TranscodingSend::openMail() {
    send("openMail", Json::object());
}

void TranscodingSend::getMail(int mailId) {
    send("getMail", {{"mailId", mailId}});
}
void TranscodingSend::openLuckAward() {
    send("openLuckAward", Json::object());
}
void TranscodingSend::getStartActivityState() {
    send("getStartActivityState", Json::object());
}
void TranscodingSend::getOpenActData() {
    send("getOpenActData", Json::object());
}
void TranscodingSend::getFinishAwardState() {
    send("getFinishAwardState", Json::object());
}

void TranscodingSend::getFinishAward(int achieveId) {
    send("getFinishAward", {{"achieveId", achieveId}});
}

void TranscodingSend::openDiscountShop() {
    send("openDiscountShop", Json::object());
}

void TranscodingSend::buyDiscountItem(int discountId) {
    send("buyDiscountItem", {{"discountId", discountId}});
}

void TranscodingSend::getActivityAwardstate(int activityId) {
    send("getActivityAwardstate", {{"activityId", activityId}});
}
void TranscodingSend::getActivityAward(int activityId, int awardId) {
    send("getActivityAward", {{"activityId", activityId}, {"awardId", awardId}});
}
void TranscodingSend::buyGrowGem() {
    send("buyGrowGem", Json::object());
}
void TranscodingSend::getMonthCardAwardState() {
    send("getMonthCardAwardState", Json::object());
}
void TranscodingSend::getMonthCardAward(int cardType) {
    send("getMonthCardAward", {{"cardType", cardType}});
}
void TranscodingSend::getLuckAward() {
    send("getLuckAward", Json::object());
}
// taskId travels under the key "id". itemId is sent even when it is 0, so both keys are present.
void TranscodingSend::getStartActivityAward(int taskId, int itemId) {
    send("getStartActivityAward", {{"id", taskId}, {"itemId", itemId}});
}
// Same shape, with awardId as "id": getOpenActAward(4, 0) sends {"id":4,"itemId":0}. The op alone
// tells the two requests apart.
void TranscodingSend::getOpenActAward(int awardId, int itemId) {
    send("getOpenActAward", {{"id", awardId}, {"itemId", itemId}});
}

// The price is neither looked up from the code nor compared with it, so the caller has to pass a
// matching pair.
void TranscodingSend::createOrder(int chargeCode, int money) {
    send("createOrder", {{"chargeCode", chargeCode}, {"money", money}});
}

// Code and price come from one tier, so they match: a tier with code 3 and price 30 leaves as
// createOrder with chargeCode 3 and money 30.
void TranscodingSend::tencentPay() {
    // The test channel stands in for Tencent's: the same order, from the remembered tier.
    const ChargeXmlData* tier = GlobalData::getInstance()->getChargeData();
    // This has to return before the pointer is used below; no order goes out and no sequence
    // number is spent.
    if (!tier) {
        engine::log("tencentPay: no tier remembered, nothing sent");
        return;
    }
    createOrder(tier->getChargeCode(), tier->getMoney());
}

void TranscodingSend::getVipItemList() {
    send("getVipItemList", Json::object());
}

void TranscodingSend::buyVipItem(int itemId) {
    send("buyVipItem", {{"itemId", itemId}});
}

void TranscodingSend::getFirstCharge() {
    send("getFirstCharge", Json::object());
}

// No trimming and no change of case happens here, so a space typed with the code is sent too.
void TranscodingSend::getAwardCdk(const std::string& code) {
    send("getAwardCdk", {{"code", code}});
}

}  // namespace mora
