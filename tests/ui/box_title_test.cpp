// A message box is wide enough for its title beside the title bar's icon and buttons: a short
// question under a long title would otherwise show the title cut in the middle.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "foundation/yes_no_cancel.h"
#include "ui/qt_ui_services.h"

namespace vs {
namespace {

int titleWidth(const QString& title) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title);
}

TEST(BoxTitle, QuestionsAndNoticesAreAsWideAsTheirTitleBar) {
    const QString title = QStringLiteral("Synchronisation target (Volatiscriptor folder)");
    QtUiServices services;
    int width = 0;
    QTimer::singleShot(0, [&width] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                width = box->width();
                box->button(QMessageBox::No)->click();
            }
    });
    EXPECT_EQ(services.messageBox(QStringLiteral("Go?"), title, mb::kYesNo | mb::kIconQuestion), mb::kIdNo);
    EXPECT_GE(width, titleWidth(title) + 100);

    QWidget main;
    main.show();
    services.setOwner(&main);
    services.notice(QStringLiteral("Done."), title);
    QApplication::processEvents();
    QMessageBox* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == QStringLiteral("Done."))
            notice = box;
    ASSERT_TRUE(notice);
    EXPECT_GE(notice->width(), titleWidth(title) + 100);
    notice->close();
}

}  // namespace
}  // namespace vs
