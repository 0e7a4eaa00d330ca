/*
 * Puts a small panel of member actions at a given point and turns each button into a question to
 * confirm. The member's job decides, once at building, whether the second button recalls or
 * appoints. Both buttons go through confirm(), which sets the member's name into the question and
 * later sends the request that fits the operate type.
 */
#include "src/game/family/Family_Operate_Layer.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/Family_MessageBox_Layer.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {

engine::RefPtr<Family_Operate_Layer> Family_Operate_Layer::create(engine::Vec2 pos, int job,
                                                                  const std::string& name, int id) {
    engine::RefPtr<Family_Operate_Layer> layer(new Family_Operate_Layer(job, name, id));
    layer->createLayerMenu(pos);
    return layer;
}

void Family_Operate_Layer::createLayerMenu(engine::Vec2 pos) {
    loadLayout(kLayout);
    engine::Node* panel = seek<engine::Node>("Main_Panel");
    // setPosition works in the parent's space, so the screen point is converted to it first.
    panel->setPosition(panel->getParent()->convertToNodeSpace(pos));
    onClick("Change_Chairman_Button", [this] {
        confirm("family_subtitle_change.png", "是否将族长职位交给", "(移交后您将成为普通成员)?",
                familyOperateType::FAM_FATH);
    });
    // Read once and captured by value, so the button's title and its action agree.
    const bool vice = job_ == familyJobType::Family_Mother;
    auto* other = onClick("Change_Other_Button", [this, vice] {
        if (vice)
            confirm("family_subtitle_recall.png", "是否罢免", "副族长职位",
                    familyOperateType::FAM_CHILD);
        else
            confirm("family_subtitle_vice_chairman.png", "是否任命", "为本家族副族长",
                    familyOperateType::FAM_MOTH);
    });
    seek<engine::Sprite>(other, "Change_Other_title")
        ->setSpriteFrame(vice ? "family_btntitle_recall.png" : "family_btntitle_vice_chairman.png");
}

void Family_Operate_Layer::confirm(const char* title, const char* before, const char* after,
                                   int operateType) {
    // The dialog is a child of this popup and goes away with it.
    addChild(Family_MessageBox_Layer::create(
        title, PieceList{before, TipsPiece::literal(name_, Family_MessageBox_Layer::kRed), after},
        [id = id_, operateType] {
            // The handler is looked up at the press, not when the dialog is built; without one,
            // nothing is sent.
            FamilyDataHandler* family = familyHandler.get();
            if (!family) return;
            // Handing over the chairmanship has its own request. Appointing and recalling share
            // the other, which needs the type to tell them apart.
            if (operateType == familyOperateType::FAM_FATH)
                family->requestChangeChairman(id);
            else
                family->requestHandleViceChairman(id, operateType);
        }));
}

}  // namespace mora
