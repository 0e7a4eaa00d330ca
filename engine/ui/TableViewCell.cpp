/*
 * Creates empty cells that belong to no row yet.
 */
#include "engine/ui/TableViewCell.h"

namespace engine::ui {

RefPtr<TableViewCell> TableViewCell::create() {
    return RefPtr<TableViewCell>(new TableViewCell());
}

}  // namespace engine::ui
