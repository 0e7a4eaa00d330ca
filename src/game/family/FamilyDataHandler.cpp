#include "src/game/family/FamilyDataHandler.h"

#include "native/net/TranscodingSend.h"

namespace mora {
namespace {

engine::RefPtr<FamilyDataHandler>& instance() {
    static engine::RefPtr<FamilyDataHandler> handler;
    return handler;
}

}  // namespace

FamilyDataHandler* FamilyDataHandler::getInstance() {
    if (!instance()) instance() = engine::RefPtr<FamilyDataHandler>(new FamilyDataHandler());
    return instance().get();
}

void FamilyDataHandler::destroyInstance() {
    if (!instance()) return;
    instance()->removeListeners();
    instance().reset();
}

FamilyDataHandler::FamilyDataHandler() {
    listen("Get_All_FamilyInfo", [this] { onAllFamilyInfo(); });
    listen("Get_Family_MemberList", [this] { onMemberList(); });
    listen("Get_Family_ApplyerList", [this] { onApplyerList(); });
    listen("Open_Family_Shop", [this] { onFamilyShop(); });
    listen("Open_Family_Card", [this] { onFamilyCard(); });
}

void FamilyDataHandler::requestOpenFamily() {
    TranscodingSend::getInstance()->openFamily();
}

void FamilyDataHandler::requestGetAllFamilyInfo() {
    TranscodingSend::getInstance()->getAllFamilyInfo();
}

std::optional<std::string> FamilyDataHandler::getNoticeChangeMsg(int noticeType) const {
    auto it = changeNotice_.find(noticeType);
    if (it == changeNotice_.end()) return std::nullopt;
    return it->second;
}

}  // namespace mora
