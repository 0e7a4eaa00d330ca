#pragma once
// What the node that holds an UpdateLayer offers it: after a successful installation the
// layer calls checkUpdate() on its parent (which builds a new update layer and checks
// again) and only then removes itself.
namespace mora {

class UpdateHost {
public:
    virtual void checkUpdate() = 0;

protected:
    ~UpdateHost() = default;
};

}  // namespace mora
