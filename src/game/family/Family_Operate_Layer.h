#pragma once
// The appoint popup the chairman opens from a member's row, its panel at the row's buttons:
// hand the chairmanship over, and appoint the member vice chairman or, for the vice
// chairman, recall him. Each confirms through a family dialog over the popup. It has no
// close button: the member list closes it on a press beside it or on the answer.
#include <string>

#include "src/ScreenLayer.h"

namespace mora {

class Family_Operate_Layer : public ScreenLayer<> {
public:
    static constexpr const char* kLayout = "ui/family/Family_Operate_Node";

    // pos: where Main_Panel goes, in screen coordinates; job, name and id: the member's.
    static engine::RefPtr<Family_Operate_Layer> create(engine::Vec2 pos, int job,
                                                       const std::string& name, int id);

protected:
    Family_Operate_Layer(int job, std::string name, int id)
        : job_(job), name_(std::move(name)), id_(id) {}

private:
    void createLayerMenu(engine::Vec2 pos);
    void confirm(const char* title, const char* before, const char* after, int operateType);

    int job_;
    std::string name_;
    int id_;
};

}  // namespace mora
