#pragma once
// The PK records screen: one sentence a record, told from its kind's template with the age,
// the city, the other player and the equipment as coloured runs of their own, so a name is
// never read as markup. It fills itself at every "Update_PKRecord" while it is open; the PK
// map screen adds it and then asks for the records.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/RichText.h"
#include "src/ScreenLayer.h"
#include "src/game/map/PKMapDataHandler.h"

namespace mora {

class PKMapFightInfoLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/map/PKInfoScene";
    static constexpr float kFontSize = 20;
    static constexpr float kGap = 20;
    static constexpr const char* kFontName = "Helvetica";

    static engine::RefPtr<PKMapFightInfoLayer> create();
    // Close_Button: the screen's own listener goes with it.
    void clear() { close(); }

    // "刚刚", "一小时前", "一天前" or "两天前" for the distance between the two times.
    static std::string ageText(long long dropTime, long long currentTime);
    // The sentence's runs; none for a kind outside 1 to 6.
    static std::optional<std::vector<engine::ui::RichElement>> sentence(
        const PKMapDataHandler::Record& record, const std::vector<PKMapDataHandler::City>& cities);

protected:
    PKMapFightInfoLayer() = default;

private:
    void build();
    void showRecords();
};

}  // namespace mora
