#include "ui/menus/menu_toolbar.h"

#include <QAction>
#include <QSizePolicy>

#include "app/debug_flags.h"
#include "app/startup_tables.h"
#include "ui/menus/menu_object.h"

namespace vs {

MyToolbar::MyToolbar(const QList<ToolbarEntry>& entries, MyVoMenu& menu) : description_(entries) {
    setObjectName(QStringLiteral("MAINTOOLBAR"));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(runFlags().largeDisplay ? largeIconSize() : QSize(16, 16));
    myCreate(menu);
}

void MyToolbar::myCreate(MyVoMenu& menu) {
    // Entries without a position come first, then a gap, then the numbered ones.
    int unnumbered = 0;
    for (const ToolbarEntry& e : description_)
        if (e.toolPosition == 0) ++unnumbered;
    if (unnumbered > 0) {
        int next = 1;
        for (ToolbarEntry& e : description_) {
            if (e.toolPosition == 0)
                e.toolPosition = next++;
            else
                e.toolPosition += unnumbered + 1;
        }
    }
    bool lastWasSeparator = false;
    bool anything = false;
    qsizetype k = 0;
    for (int n = 0; k < description_.size(); ++n) {
        const ToolbarEntry& entry = description_[k];
        if (entry.toolPosition > n) {
            if (anything && !lastWasSeparator) {
                addSeparator();
                lastWasSeparator = true;
            }
            continue;
        }
        if (QAction* action = menu.action(entry.number)) {
            addAction(action);
            buttonNumbers_.append(entry.number);
            anything = true;
            lastWasSeparator = false;
        }
        ++k;
    }
}

QList<std::pair<int, int>> MyToolbar::buttons() const {
    QList<std::pair<int, int>> list;
    for (qsizetype i = 0; i < buttonNumbers_.size(); ++i)
        list.append({buttonNumbers_[i], static_cast<int>(i) + 1});
    return list;
}

void MyToolbar::registerToolbarControl(QWidget* control) {
    if (!spacer_) {
        auto* gap = new QWidget(this);
        gap->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        spacer_ = addWidget(gap);
    }
    addWidget(control);
    controls_.append(control);
    control->show();
}

}  // namespace vs
