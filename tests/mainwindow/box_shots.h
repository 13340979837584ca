#pragma once
// The program's real message boxes for pictures of what the pilot is told: while it stands,
// each box that comes up is grabbed into "<folder>/<name>_<n>.png" and answered by its first
// button; the test's recording boxes come back after it.
//
//   test::BoxShots shots(window, ui, folder);
//   shots.name = "airspace_refused_ENGLISH";
//   ... something that shows a box ...

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>

#include "foundation/ui_services.h"
#include "ui/qt_ui_services.h"
#include "../ui/ui_test_helpers.h"

namespace vs::test {

class BoxShots {
public:
    BoxShots(QWidget* owner, UiServices& recording, QString folder)
        : recording_(recording), folder_(std::move(folder)) {
        real_.setOwner(owner);
        setUiServices(&real_);
        QObject::connect(&answerer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            QTest::qWait(200);  // laid out and painted
            box->grab().save(folder_ + "/" + name + "_" + QString::number(++shot_) + ".png");
            box->buttons().value(0)->click();
        });
        answerer_.start(300);
    }
    ~BoxShots() {
        answerer_.stop();
        setUiServices(&recording_);
    }
    BoxShots(const BoxShots&) = delete;
    BoxShots& operator=(const BoxShots&) = delete;

    QString name;

private:
    UiServices& recording_;
    QString folder_;
    QtUiServices real_;
    QTimer answerer_;
    int shot_ = 0;
};

// The box a step shows, in each language the window switches to, grabbed into
// "<folder>/<name>_<LANGUAGE>.png" and answered with that button: the program's real boxes
// stand in for the test's recording ones meanwhile, and the window ends in English.
inline void boxInEachLanguage(QWidget* window, const QString& folder, const QString& name,
                              QMessageBox::StandardButton answer, const std::function<void(const QString&)>& switchTo,
                              const std::function<void()>& step) {
    QtUiServices real;
    real.setOwner(window);
    UiServices* recording = &ui();
    setUiServices(&real);
    QDir().mkpath(folder);
    for (const QString language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        switchTo(language);
        whenShown<QMessageBox>([&](QMessageBox& box) {
            box.grab().save(folder + "/" + name + "_" + language + ".png");
            box.button(answer)->click();
        });
        step();
    }
    setUiServices(recording);
    switchTo(QStringLiteral("ENGLISH"));
}

}  // namespace vs::test
