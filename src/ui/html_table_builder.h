#pragma once
// The HTML window showing a table built by HtmlTableBuilder.

#include "foundation/html_table_builder.h"

class QWidget;

namespace vs {

// Shows the table's body in the HTML window (owner: the main window when none is given; width
// and height 0: the owner's size). FALSE when nothing could be shown.
bool showHtmlTable(const HtmlTableBuilder& table, QWidget* owner = nullptr, int width = 0, int height = 0);

}  // namespace vs
