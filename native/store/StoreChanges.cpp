/*
 * Routes each change to the reader registered for its kind. The features fill one shared table,
 * which read() searches by kind and kinds() lists. The reader found checks the value and fills the
 * change, whose closure the caller runs later against the store.
 */
#include "native/store/StoreChanges.h"

#include "native/activity/ActivityChanges.h"
#include "native/arena/ArenaChanges.h"
#include "native/battle/BattleChanges.h"
#include "native/charge/ChargeChanges.h"
#include "native/chat/ChatChanges.h"
#include "native/equip/EquipChanges.h"
#include "native/family/FamilyChanges.h"
#include "native/gift/GiftChanges.h"
#include "native/login/LoginChanges.h"
#include "native/mail/MailChanges.h"
#include "native/pk/PkChanges.h"
#include "native/role/RoleChanges.h"
#include "native/shop/ShopChanges.h"
#include "native/skill/SkillChanges.h"
#include "native/soul/SoulChanges.h"
#include "native/store/ChangeReaderTable.h"
#include "native/store/MessageChanges.h"
#include "native/tools/ToolsChanges.h"
#include "native/tripod/TripodChanges.h"

namespace mora {
namespace {

// One line a feature. Registration is by hand on purpose: a reader that registered itself
// from a static object would be dropped by the linker, as nothing else refers to its file.
const ChangeReaderTable& readers() {
    // Built on the first call and constant afterwards; the language makes this initialisation
    // thread-safe, so read() may come first from any thread. A kind may be added by one feature
    // only, since add() throws on a second reader for it.
    static const ChangeReaderTable table = [] {
        ChangeReaderTable t;
        LoginChanges::addReaders(t);
        RoleChanges::addReaders(t);
        EquipChanges::addReaders(t);
        ToolsChanges::addReaders(t);
        SoulChanges::addReaders(t);
        SkillChanges::addReaders(t);
        BattleChanges::addReaders(t);
        ArenaChanges::addReaders(t);
        PkChanges::addReaders(t);
        ChatChanges::addReaders(t);
        MailChanges::addReaders(t);
        ShopChanges::addReaders(t);
        FamilyChanges::addReaders(t);
        TripodChanges::addReaders(t);
        ActivityChanges::addReaders(t);
        ChargeChanges::addReaders(t);
        GiftChanges::addReaders(t);
        MessageChanges::addReaders(t);
        return t;
    }();
    return table;
}

}  // namespace

// The value is taken by copy because readers get it by non-const reference and may move it into
// their closure. An unknown kind returns before `out` is touched; after Invalid, `out` has been
// reset and must not be applied.
StoreChanges::Result StoreChanges::read(const std::string& kind, Json value, Change& out) {
    ChangeReaderTable::Reader reader = readers().find(kind);
    if (!reader) return Result::UnknownKind;
    out = Change{};
    out.kind = kind;
    return reader(value, out) ? Result::Ok : Result::Invalid;
}

std::vector<std::string> StoreChanges::kinds() {
    return readers().kinds();
}

}  // namespace mora
