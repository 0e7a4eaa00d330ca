#pragma once
// The family feature's data handler (mora::familyHandler): sends the family requests, hears
// the five family answers and keeps what one family screen leaves for another.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "src/DataHandler.h"
#include "src/KeyedTable.h"

namespace mora {

class FamilyDataHandler : public DataHandler {
public:
    // By mora::familyJobType 1..3.
    static constexpr KeyedTable<std::string_view, 3> jobName{1, {"族长", "副族长", "族员"}};
    // By family-card level 1..7.
    static constexpr KeyedTable<std::string_view, 7> cardName{
        1,
        {"一级同福卡", "二级同福卡", "三级同福卡", "四级同福卡", "五级同福卡", "六级同福卡",
         "七级同福卡"}};

    static FamilyDataHandler* getInstance();
    static void destroyInstance();

    void requestOpenFamily();
    void requestGetAllFamilyInfo();

    // Values that one family screen leaves for the next; empty until set.
    void setNoticeChangeMsg(int noticeType, const std::string& msg) {
        changeNotice_[noticeType] = msg;
    }
    std::optional<std::string> getNoticeChangeMsg(int noticeType) const;
    void setHadJoinTag(int tag) { hadJoinTag_ = tag; }
    std::optional<int> getHadJoinTag() const { return hadJoinTag_; }
    void setMyFamilyLevel(int level) { myFamilyLevel_ = level; }
    std::optional<int> getMyFamilyLevel() const { return myFamilyLevel_; }
    void setMyContribute(int contribute) { contribute_ = contribute; }
    std::optional<int> getMyContribute() const { return contribute_; }

private:
    FamilyDataHandler();
    // The directory, member, applicant, shop and card lists are read from the store's family
    // records, which come with the family screens; until then there is nothing to copy.
    void onAllFamilyInfo() {}
    void onMemberList() {}
    void onApplyerList() {}
    void onFamilyShop() {}
    void onFamilyCard() {}

    std::map<int, std::string> changeNotice_;
    std::optional<int> hadJoinTag_;
    std::optional<int> myFamilyLevel_;
    std::optional<int> contribute_;
};

}  // namespace mora
