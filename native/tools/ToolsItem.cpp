/*
 * Builds item records either from a configuration row, which must be readable in full, or from an
 * id and a count, with the descriptive fields copied from such a row.
 */
#include "native/tools/ToolsItem.h"

namespace mora {

engine::RefPtr<ToolsItem> ToolsItem::fromConfig(const Json& row) {
    if (!row.is_object()) return nullptr;
    engine::RefPtr<ToolsItem> item(new ToolsItem());
    // The chain stops at the first unreadable field, and the half-filled record is then dropped.
    bool ok = JsonRead::field(row, "id", item->toolsId_) &&
              JsonRead::field(row, "name", item->name_) &&
              JsonRead::field(row, "description", item->description_) &&
              JsonRead::field(row, "quality", item->quality_) &&
              JsonRead::field(row, "type", item->type_) &&
              JsonRead::field(row, "detail", item->detail_) &&
              JsonRead::field(row, "contents", item->contents_) &&
              JsonRead::field(row, "level", item->level_) &&
              JsonRead::field(row, "display", item->display_) &&
              JsonRead::field(row, "price", item->price_);
    if (!ok || item->toolsId_ <= 0) return nullptr;
    return item;
}

engine::RefPtr<ToolsItem> ToolsItem::stack(int toolsId, int quantity, const ToolsItem* row) {
    engine::RefPtr<ToolsItem> item(new ToolsItem());
    // Without a row the stack keeps the member defaults: empty texts, quality 1 and display 1.
    if (row) {
        item->name_ = row->name_;
        item->description_ = row->description_;
        item->quality_ = row->quality_;
        item->type_ = row->type_;
        item->detail_ = row->detail_;
        item->contents_ = row->contents_;
        item->level_ = row->level_;
        item->display_ = row->display_;
        item->price_ = row->price_;
    }
    // Set outside the branch, so a stack of an unknown item still carries its id and count.
    item->toolsId_ = toolsId;
    item->quantity_ = quantity;
    return item;
}

}  // namespace mora
