/*
 * Builds one help topic from a table row, giving nullptr as soon as the row breaks a rule, and
 * hands out its lines by index with a bounds check.
 */
#include "native/help/HelpConfig.h"

namespace mora {

engine::RefPtr<HelpConfig> HelpConfig::fromConfig(const Json& row) {
    if (!row.is_object()) return nullptr;
    engine::RefPtr<HelpConfig> topic(new HelpConfig());
    if (!JsonRead::field(row, "tag", topic->tag_) || !JsonRead::field(row, "name", topic->name_) ||
        !JsonRead::field(row, "place", topic->place_) || topic->tag_ <= 0) {
        return nullptr;
    }
    // The place is optional, so only a given one is checked: 0 to 99 pass, while -1 or 100 rejects
    // the whole topic and not just its place.
    if (topic->place_ && (*topic->place_ < 0 || *topic->place_ >= kMaxPlaces)) return nullptr;
    if (auto content = row.find("content"); content != row.end()) {
        if (!content->is_array()) return nullptr;
        for (const auto& line : *content) {
            if (!line.is_string()) return nullptr;
            topic->content_.push_back(line.get<std::string>());
        }
    }
    return topic;
}

std::optional<std::string> HelpConfig::getContentStrByTag(int i) const {
    if (i < 0 || i >= getContentListSize()) return std::nullopt;
    return content_[static_cast<size_t>(i)];
}

}  // namespace mora
