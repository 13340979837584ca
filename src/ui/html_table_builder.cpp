#include "ui/html_table_builder.h"

#include "ui/html_dialog.h"
#include "ui/window_manager.h"

namespace vs {

bool showHtmlTable(const HtmlTableBuilder& table, QWidget* owner, int width, int height) {
    if (!owner && windowManager()) owner = windowManager()->mainWindow();
    return showHtml(owner, table.body(), table.title(), false, false, {}, width, height);
}

}  // namespace vs
