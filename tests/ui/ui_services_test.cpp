#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "foundation/error.h"
#include "foundation/texts.h"
#include "foundation/whole_file.h"
#include "test_support.h"
#include "ui/qt_ui_services.h"

namespace vs {
namespace {

class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw Error(QStringLiteral("handler failed"));
        return QObject::event(e);
    }
};

TEST(ApplicationTest, ExceptionFromEventHandlerBecomesTheErrorReport) {
    test::TempProgramFolder program;
    test::ScriptedUi ui;
    loadLanguage(QStringLiteral("GER"));
    quietHandler();
    setErrorFileName(program.path() + QStringLiteral("VSR-20240101-000000-1_8_067"));

    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QCoreApplication::processEvents();

    const QByteArray report = file2String(errorReportPath());
    EXPECT_TRUE(report.startsWith(QByteArray(30, '-') + "[ ERROR ]" + QByteArray(30, '-') + "\r\n"));
    EXPECT_TRUE(report.contains("DESCRIPTION         :'handler failed'"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(30007));
    EXPECT_TRUE(ui.boxes[0].text.contains(errorReportPath()));

    deleteErrorFile();
    EXPECT_TRUE(file2String(errorReportPath()).isEmpty());
    setErrorFileName(QString());
}

// Answers the message box that is up once the event loop runs.
void answerBox(QMessageBox::StandardButton button, bool tick) {
    QTimer::singleShot(0, [button, tick] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            if (tick && box->checkBox()) box->checkBox()->setChecked(true);
            box->button(button)->click();
        }
    });
}

TEST(QtUiServicesTest, BoxesAnswerTheButtonPressed) {
    QtUiServices services;
    answerBox(QMessageBox::No, false);
    EXPECT_EQ(services.messageBox(QStringLiteral("Sure?"), QStringLiteral("c"),
                                  mb::kYesNo | mb::kIconQuestion),
              mb::kIdNo);

    bool ticked = false;
    answerBox(QMessageBox::Yes, true);
    EXPECT_EQ(services.messageBoxWithTick(QStringLiteral("Again?"), QStringLiteral("c"), mb::kYesNo,
                                          mb::kIdYes, &ticked),
              mb::kIdYes);
    EXPECT_TRUE(ticked);
}

}  // namespace
}  // namespace vs
