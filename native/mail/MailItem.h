#pragma once
// One mail of the mailbox as the service lists it: its kind, state and time, the other
// player of a fight mail, the attachment text of an award mail and the piece of equipment
// a fight mail holds (server id -1 when it holds none).
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "native/equip/EquipItem.h"
#include "native/store/JsonRead.h"

namespace mora {

class MailItem : public engine::Ref {
public:
    using TemplateOf = std::function<const EquipItem*(int templateId)>;
    // nullptr when the value is not a readable mail; the piece is based on the template that
    // templateOf finds, if any.
    static engine::RefPtr<MailItem> fromJson(const Json& value, const TemplateOf& templateOf);

    int getMail_id() const { return mailId_; }
    int getMail_Type() const { return mailType_; }
    long long getCreat_time() const { return createTime_; }
    int getRead_state() const { return readState_; }
    int getArenaRevengeType() const { return revengeType_; }
    int getArenaRevengeNumber() const { return revengeNumber_; }
    int getSend_id() const { return sendId_; }
    const std::string& getSendName() const { return sendName_; }
    int getSend_Occupation() const { return sendOccupation_; }
    int getSend_Sex() const { return sendSex_; }
    int getSend_Power() const { return sendPower_; }
    const std::string& getTitle() const { return title_; }
    const std::optional<std::string>& getAccessoryList() const { return accessory_; }
    EquipItem* getEquip() const { return equip_.get(); }

private:
    MailItem() = default;

    int mailId_ = 0;
    int mailType_ = 0;
    int createTime_ = 0;
    int readState_ = 0;
    int revengeType_ = 0;
    int revengeNumber_ = 0;
    int sendId_ = 0;
    std::string sendName_;
    int sendOccupation_ = 0;
    int sendSex_ = 0;
    int sendPower_ = 0;
    std::string title_;
    std::optional<std::string> accessory_;
    engine::RefPtr<EquipItem> equip_;
};

}  // namespace mora
