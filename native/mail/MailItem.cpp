/*
 * Builds one mail from a JSON object in three steps: the plain fields, the optional attachment
 * text, then the piece of equipment. A step that fails gives nullptr for the whole mail, so the
 * caller never gets a partly read one.
 */
#include "native/mail/MailItem.h"

namespace mora {

engine::RefPtr<MailItem> MailItem::fromJson(const Json& value, const TemplateOf& templateOf) {
    if (!value.is_object()) return nullptr;
    engine::RefPtr<MailItem> mail(new MailItem());
    bool ok = JsonRead::field(value, "mailId", mail->mailId_) &&
              JsonRead::field(value, "mailType", mail->mailType_) &&
              JsonRead::field(value, "createTime", mail->createTime_) &&
              JsonRead::field(value, "readState", mail->readState_) &&
              JsonRead::field(value, "revengeType", mail->revengeType_) &&
              JsonRead::field(value, "revengeNumber", mail->revengeNumber_) &&
              JsonRead::field(value, "sendId", mail->sendId_) &&
              JsonRead::field(value, "sendName", mail->sendName_) &&
              JsonRead::field(value, "sendOccupation", mail->sendOccupation_) &&
              JsonRead::field(value, "sendSex", mail->sendSex_) &&
              JsonRead::field(value, "sendPower", mail->sendPower_) &&
              JsonRead::field(value, "title", mail->title_);
    if (!ok) return nullptr;
    // Missing and null both leave the optional empty, which differs from a text that is present
    // but blank; a value of another type rejects the mail.
    if (auto it = value.find("accessory"); it != value.end() && !it->is_null()) {
        if (!it->is_string()) return nullptr;
        mail->accessory_ = it->get<std::string>();
    }
    // Used when the mail names no piece, so getEquip() gives an item with server id -1 instead of
    // null.
    Json piece = Json{{"serverId", -1}};
    if (auto it = value.find("equip"); it != value.end() && !it->is_null()) {
        if (!it->is_object()) return nullptr;
        piece = *it;
    }
    int templateId = 0;
    if (!JsonRead::field(piece, "equipId", templateId)) return nullptr;
    // An empty templateOf, as the shape check passes, means no template; calling an empty
    // std::function would throw.
    mail->equip_ = EquipItem::fromWire(piece, templateOf ? templateOf(templateId) : nullptr);
    if (!mail->equip_) return nullptr;
    return mail;
}

}  // namespace mora
