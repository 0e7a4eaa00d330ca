/*
 * Answers the requests for the family shop and the family card, and delivers cards that were paid
 * for. Each handler loads the role and passes member(), which either sends the refusal or returns
 * the membership after the day's card push. The handlers then work on JSON copies of the role's
 * record and state, and a refused request drops its changes to them; a new shop draw is the
 * exception and is saved at once. Where the role's row and its family data change together, both
 * are written in one transaction and the client hears of it after the commit.
 */
#include "server/game/family/FamilyTempleFeature.h"

#include <algorithm>
#include <string>

#include "server/ServerLog.h"
#include "server/game/DailyReset.h"
#include "server/game/StoredJson.h"
#include "server/game/fight/BattleTables.h"
#include "server/game/giftcode/GiftAward.h"
#include "server/game/role/Wallet.h"
#include "server/login/SessionRegistry.h"
#include "server/net/ArgReader.h"
#include "server/net/Connection.h"
#include "server/net/ErrorCode.h"
#include "server/storage/Database.h"

namespace mserver {

using namespace ErrorCode;
using nlohmann::json;

FamilyTempleFeature::FamilyTempleFeature(const GameContext& context)
    : GameFeature(context),
      families_(context.storage.database()),
      rng_(context.fightSeed ^ 0x46616d696c79ULL) {
    // A table that fails to load does not stop construction. shop_ stays empty and member() then
    // refuses all five requests, those for the card included, while the delivery of a bought card
    // does not look at shop_.
    std::string error;
    shop_ = FamilyShop::load(context.configDir, error);
    if (!shop_) ServerLog::warn("the family shop is unusable (" + error + "); the temple is off");
}

void FamilyTempleFeature::registerRequests(RequestRouter& router) {
    using Needs = RequestRouter::Needs;
    using F = FamilyTempleFeature;
    router.add("openFamilyShop", Needs::Role, this, &F::openFamilyShop);
    router.add("refreshFamilyShop", Needs::Role, this, &F::refreshFamilyShop);
    router.add("buyFamilyShopItem", Needs::Role, this, &F::buyFamilyShopItem);
    router.add("openFamilyCard", Needs::Role, this, &F::openFamilyCard);
    router.add("getFamilyGem", Needs::Role, this, &F::getFamilyGem);
}

void FamilyTempleFeature::roleEntered(RoleRow& role, bool /*away*/) {
    // The one entering has no temple open yet; the others may.
    if (auto membership = families_.membershipOf(role.roleId))
        catchUpDay(membership->familyId, role.roleId);
}

// The shop's draw, the claims and the daily push all compare against this one number, so they turn
// over together.
int64_t FamilyTempleFeature::today() const {
    return ctx_.battle.daily.day(ctx_.clock());
}

// An empty result means that the refusal has already been sent, so the caller must return without
// replying again.
std::optional<FamilyStore::Membership> FamilyTempleFeature::member(const ConnectionPtr& connection,
                                                                   const Request& request,
                                                                   const RoleRow& role,
                                                                   bool argsOk) {
    int refusal = 0;
    std::optional<FamilyStore::Membership> membership;
    // Bad arguments are refused first, which is why handlers may dereference their parsed
    // arguments once they hold a membership.
    if (!argsOk)
        refusal = eREC_InvalidParameter;
    else if (!shop_)
        refusal = eREC_DictNotFound;
    else if (!(membership = families_.membershipOf(role.roleId)))
        refusal = eREC_FamilyNoRight;
    if (refusal) {
        reply(connection, Answer(request.seq).error(refusal));
        return std::nullopt;
    }
    // Nobody is skipped here, so the asking role, too, can get the day's card push, ahead of the
    // answer to its own request.
    catchUpDay(membership->familyId);
    return membership;
}

// The shop may write a new draw into state; comparing the dumped text with the stored one shows
// whether it did. On return state and role.state agree, so a caller that goes on changing state
// builds on the saved draw.
std::vector<FamilyShop::Drawn> FamilyTempleFeature::todaysDraw(RoleRow& role, json& state) {
    auto draw = shop_->today(state, today(), rng_);
    // A new draw is kept at once, so the offers the role was shown stay its offers.
    if (std::string text = state.dump(); text != role.state) {
        role.state = std::move(text);
        ctx_.storage.saveRole(role);
    }
    return draw;
}

void FamilyTempleFeature::openFamilyShop(const ConnectionPtr& connection, const Request& request) {
    RoleRow role = requireRole(*connection);
    if (!member(connection, request, role, true)) return;
    json state = StoredJson::object(role.state);
    const auto draw = todaysDraw(role, state);
    Answer answer(request.seq);
    answer.change("familyShop", FamilyShop::wire(draw));
    reply(connection, answer.event("Open_Family_Shop"));
}

void FamilyTempleFeature::refreshFamilyShop(const ConnectionPtr& connection,
                                            const Request& request) {
    RoleRow role = requireRole(*connection);
    if (!member(connection, request, role, true)) return;
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    Answer answer(request.seq);
    // The gems leave the local copy of the record first, so a role that cannot pay keeps its
    // present draw and nothing is saved.
    if (!Wallet::spendGems(record, shop_->refreshGems(), Wallet::now(ctx_))) {
        reply(connection, answer.error(eREC_NotEnoughGem));
        return;
    }
    shop_->redraw(state, today(), rng_);
    role.record = record.dump();
    role.state = state.dump();
    ctx_.storage.saveRole(role);
    // Only the spent gems are reported. The new offers are not in this answer; openFamilyShop
    // sends them.
    answer.change("roleMerge", Wallet::spent(record));
    reply(connection, answer.event("Refresh_Family_Shop"));
}

void FamilyTempleFeature::buyFamilyShopItem(const ConnectionPtr& connection,
                                            const Request& request) {
    ArgReader args(request.args);
    auto offerId = args.integer("itemId", INT32_MIN, INT32_MAX);
    RoleRow role = requireRole(*connection);
    auto membership = member(connection, request, role, args.ok());
    if (!membership) return;
    const auto family = families_.family(membership->familyId);
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    // This comes before the transaction below, so a new draw stays saved even when the purchase is
    // refused. The id is looked up in today's offers only.
    const auto draw = todaysDraw(role, state);
    const auto offer = std::find_if(draw.begin(), draw.end(),
                                    [&](const FamilyShop::Drawn& d) { return d.id == *offerId; });
    int refusal = 0;
    // The order matters: family and offer are dereferenced by the later tests. An offer already
    // bought is answered like an unknown one. Slots open with the family's level: slot 3 is locked
    // at level 2 and open from level 3. A contribution equal to the price is enough and leaves 0.
    if (!family || offer == draw.end() || offer->bought)
        refusal = eREC_FamilyOfferUnknown;
    else if (offer->slot > family->level)
        refusal = eREC_FamilyOfferLocked;
    else if (membership->contribution < offer->offer.contribute)
        refusal = eREC_FamilyNoContribution;
    // The offer may be the end iterator after a refusal, so its item is parsed only when the tests
    // above passed.
    auto award = refusal ? std::nullopt : GiftAward::parse(offer->offer.item);
    if (!refusal && !award) refusal = eREC_DictDataError;
    GiftAward::Credited credited;
    Storage& storage = ctx_.storage;
    // Opened before the award is credited, because crediting can draw new equip and soul ids from
    // storage. The refusal below returns without a commit.
    Database::Transaction tx(storage.database());
    if (!refusal)
        if (auto error = award->credit(
                record, state, [&] { return storage.nextEquipServerId(); },
                [&] { return storage.nextSoulServerId(); }, credited))
            refusal = *error;
    Answer answer(request.seq);
    if (refusal) {
        reply(connection, answer.error(refusal));
        return;
    }
    // The award and the bought mark go into the same state object, so the single dump below saves
    // both.
    FamilyShop::markBought(state, offer->id);
    role.record = record.dump();
    role.state = state.dump();
    storage.saveRole(role);
    const int64_t left = membership->contribution - offer->offer.contribute;
    families_.setContribution(role.roleId, left);
    tx.commit();

    GiftAward::addChanges(credited, record, state, answer);
    answer.change("familyContribute", left);
    answer.event("Buy_Family_Shop_Item");
    GiftAward::addEvents(credited, answer);
    reply(connection, answer);
}

// Both shares pay by the family's level, not by the member's own card. With a family card of level
// 3, a member who bought level 1 sees 30 gems for each share, and one who bought none sees 30 and
// 0.
json FamilyTempleFeature::cardOf(const FamilyStore::Membership& membership) {
    const int64_t level = families_.cardLevel(membership.familyId);
    const bool bought = membership.cardLevel > 0;
    const int64_t day = today();
    json buyers = json::array();
    for (const auto& name : families_.cardBuyers(membership.familyId)) buyers.push_back(name);
    return {{"cardLevel", level},
            {"buyState", bought},
            {"allGem", level * kShareGemsPerLevel},
            {"myGem", bought ? level * kShareGemsPerLevel : 0},
            {"allGetState", membership.cardFamilyDay == day},
            {"myGetState", membership.cardOwnDay == day},
            {"buyers", std::move(buyers)}};
}

// Each recipient gets its own data, since the bought and claimed flags differ by member. The list
// of members lacks the card fields, so the membership is read again, but only for a role with a
// connection.
void FamilyTempleFeature::pushCard(int64_t familyId, int64_t skipRoleId) {
    for (const auto& person : families_.members(familyId)) {
        if (person.roleId == skipRoleId) continue;
        auto connection = ctx_.sessions.connectionOf(person.userId, person.roleId);
        auto membership = connection ? families_.membershipOf(person.roleId) : std::nullopt;
        if (!membership) continue;
        Answer push(0);
        push.change("familyCard", cardOf(*membership));
        reply(connection, push.event("Open_Family_Card"));
    }
}

// The day is marked even when the family has no card. A first card bought later that day is
// therefore announced by its delivery, not from here.
void FamilyTempleFeature::catchUpDay(int64_t familyId, int64_t skipRoleId) {
    const int64_t day = today();
    if (families_.cardDay(familyId) == day) return;
    families_.setCardDay(familyId, day);
    if (families_.cardLevel(familyId) > 0) pushCard(familyId, skipRoleId);
}

void FamilyTempleFeature::openFamilyCard(const ConnectionPtr& connection, const Request& request) {
    RoleRow role = requireRole(*connection);
    auto membership = member(connection, request, role, true);
    if (!membership) return;
    Answer answer(request.seq);
    answer.change("familyCard", cardOf(*membership));
    reply(connection, answer.event("Open_Family_Card"));
}

void FamilyTempleFeature::getFamilyGem(const ConnectionPtr& connection, const Request& request) {
    ArgReader args(request.args);
    auto familyShare = args.boolean("freeTag");
    RoleRow role = requireRole(*connection);
    auto membership = member(connection, request, role, args.ok());
    if (!membership) return;
    const int64_t level = families_.cardLevel(membership->familyId);
    const int64_t day = today();
    // A true freeTag asks for the family's share, false for the buyer's own; each has its own
    // claim day. At card level 2 a buyer can take 20 gems twice a day, other members once.
    const int64_t claimedOn = *familyShare ? membership->cardFamilyDay : membership->cardOwnDay;
    int refusal = 0;
    if (level == 0 || (!*familyShare && membership->cardLevel == 0))
        refusal = eREC_FamilyNoCard;
    else if (claimedOn == day)
        refusal = eREC_FamilyGemClaimed;
    json record = StoredJson::object(role.record);
    json state = StoredJson::object(role.state);
    if (!refusal)
        if (auto error = Wallet::creditGems(record, state, level * kShareGemsPerLevel))
            refusal = *error;
    Answer answer(request.seq);
    if (refusal) {
        reply(connection, answer.error(refusal));
        return;
    }
    // The gems and the claim day commit together; apart, a failure between the two writes could
    // pay the share and leave it open for a second claim.
    Database::Transaction tx(ctx_.storage.database());
    role.record = record.dump();
    ctx_.storage.saveRole(role);
    families_.setCardClaim(role.roleId, *familyShare, day);
    tx.commit();
    answer.change("roleMerge", {{"gem", record["gem"]}});
    reply(connection, answer.event("Get_Family_Gem"));
}

// The role is loaded by id and needs no session: an offline buyer gets the gems in its row, and
// only the push is left out.
int FamilyTempleFeature::deliverFamilyCard(int64_t roleId, int level) {
    auto role = ctx_.storage.findRoleById(roleId);
    if (!role) return eREC_FamilyNoRight;
    json record = StoredJson::object(role->record);
    json state = StoredJson::object(role->state);
    Database::Transaction tx(ctx_.storage.database());
    auto familyId = creditFamilyCard(roleId, level, record, state);
    // Leaves before the commit, with the role's row not yet saved.
    if (familyId.error) return familyId.error;
    role->record = record.dump();
    ctx_.storage.saveRole(*role);
    tx.commit();
    if (auto connection = ctx_.sessions.connectionOf(role->userId, roleId)) {
        Answer push(0);
        reply(connection, push.change("roleMerge", {{"gem", record["gem"]}}));
    }
    familyCardDelivered(familyId.familyId);
    return 0;
}

// The card level is written to the store here, while the gems exist only in the caller's record
// until it is saved. The caller must do both in one transaction, or the card and its gems can come
// apart.
FamilyTempleFeature::CardCredit FamilyTempleFeature::creditFamilyCard(int64_t roleId, int level,
                                                                      json& record, json& state) {
    // The bounds also limit the payment: the top level 7 gives 700 gems.
    if (level < 1 || level > kTopCardLevel) return {eREC_InvalidParameter, 0};
    auto membership = families_.membershipOf(roleId);
    if (!membership) return {eREC_FamilyNoRight, 0};
    if (auto error = Wallet::creditGems(record, state, level * kPurchaseGemsPerLevel))
        return {*error, 0};
    // A lower card never replaces a higher one: a member with level 5 who buys level 3 stays at 5
    // but still receives the 300 gems.
    families_.setCardLevel(roleId, std::max<int64_t>(membership->cardLevel, level));
    return {0, membership->familyId};
}

bool FamilyTempleFeature::canTakeFamilyCard(int64_t roleId) {
    return families_.membershipOf(roleId).has_value();
}

// The card data is read from the store again for this push, so the new level must be written
// before the call. The buyer is not skipped.
void FamilyTempleFeature::familyCardDelivered(int64_t familyId) {
    pushCard(familyId);
}

}  // namespace mserver
