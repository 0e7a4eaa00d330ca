/*
 * Lists what a tools item contains, using the fill code of the award rows with a style of its own.
 * createLayerMenu() must run before parse(), which looks for the list in the loaded layout.
 */
#include "src/game/package/ToolsGetPreviewLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "native/store/GlobalData.h"
#include "src/game/package/SetupTools.h"

namespace mora {
namespace {

// The flag of a tools row that holds a contents list.
constexpr int kHasContents = 1;

}  // namespace

engine::RefPtr<ToolsGetPreviewLayer> ToolsGetPreviewLayer::create() {
    return engine::RefPtr<ToolsGetPreviewLayer>(new ToolsGetPreviewLayer());
}

void ToolsGetPreviewLayer::createLayerMenu(int toolsId) {
    loadLayout(kLayout);
    onClick("Back_Button", [this] { close(); })->setPressedActionEnabled(true);
    auto* closeButton = onClick("Close_Button", [this] { close(); });
    closeButton->setPressedActionEnabled(true);
    closeButton->setVisible(true);
    const ToolsItem* row = GlobalData::getInstance()->getToolsItemInXml(toolsId);
    // The buttons are already bound here, so a panel without contents can still be closed.
    if (row && row->getDetail() == kHasContents) parse(row->getContents());
}

void ToolsGetPreviewLayer::parse(std::string_view contents) {
    // contentsRow() reads the text by other rules than award lists do.
    SetupTools::fill(seek<engine::ui::ListView>("Get_ListView"), contentsRow(contents),
                     SetupTools::CellStyle{.opensCards = false, .fullEquipIcon = true});
}

}  // namespace mora
