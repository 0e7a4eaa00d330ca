/*
 * Opens the shared notice editor on the handler's announcement text, or on an empty one without a
 * handler. The text is a local string passed by address, so it lasts only until create() returns.
 */
#include "src/game/family/Family_AnnounceLayer.h"

#include "src/game/family/FamilyDataHandler.h"
#include "src/game/family/moraFamilyConfig.h"
#include "src/moraSingleHandlerDefine.h"

namespace mora {

engine::RefPtr<Family_AnnounceLayer> Family_AnnounceLayer::create() {
    engine::RefPtr<Family_AnnounceLayer> layer(new Family_AnnounceLayer());
    FamilyDataHandler* family = familyHandler.get();
    const std::string copy =
        family ? family->getChangeNoticeMsgByType(familyNoticeType::Announcement) : "";
    layer->createLayerMenu(kLayout, familyNoticeType::Announcement, &copy);
    return layer;
}

}  // namespace mora
