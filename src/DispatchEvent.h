#pragma once
// Raises one of the client's named events on the running director's dispatcher, so screens
// and handlers do not each reach for the director to do it.
#include <string>

namespace mora {

void dispatchEvent(const std::string& name);
// For the events that carry a tag.
void dispatchEvent(const std::string& name, int payload);

}  // namespace mora
