#pragma once
// The soul bag's bulk resolve panel: for each grade 1 to 4 the number of bag souls of that
// grade and a button that resolves them all at once through the soul handler. The answer's
// toast re-reads the count of the grade asked for last; the soul bag redraws itself on the
// "Update_Soul" that follows.
#include <map>
#include <optional>

#include "src/ScreenLayer.h"

namespace engine::ui {
class Text;
}

namespace mora {

class AllResolveLayer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/package/soul/SoulResolveLayer";
    static constexpr int kGrades = 4;

    static engine::RefPtr<AllResolveLayer> create();

protected:
    AllResolveLayer() = default;

private:
    void build();
    void showCount(int grade);
    void onResolved();

    std::map<int, engine::ui::Text*> counts_;
    std::optional<int> lastGrade_;
};

}  // namespace mora
