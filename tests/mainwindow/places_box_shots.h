#pragma once
// The program's real message boxes for pictures of what a places window says: while it
// stands, each box that comes up is grabbed into "<folder>/<name>_<n>.png" (the folder named
// by VS_SCREENSHOT_DIR when that is set) and answered by its button of the kind given, else by
// its first; lists to choose from are answered as scripted. The test's recording boxes come
// back after it.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <deque>

#include "foundation/ui_services.h"
#include "ui/qt_ui_services.h"

namespace vs::test {

class PlacesBoxShots : public QtUiServices {
public:
    PlacesBoxShots(QWidget* owner, UiServices& recording, const QString& folder, QString name,
                   QMessageBox::StandardButton answer = QMessageBox::Yes)
        : recording_(recording),
          folder_(qEnvironmentVariable("VS_SCREENSHOT_DIR", folder)),
          name_(std::move(name)),
          answer_(answer) {
        setOwner(owner);
        setUiServices(this);
        QObject::connect(&answerer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            QTest::qWait(200);  // laid out and painted
            box->grab().save(folder_ + "/" + name_ + "_" + QString::number(++shot_) + ".png");
            texts << box->text();
            QAbstractButton* button = box->button(answer_);
            (button ? button : box->buttons().value(0))->click();
        });
        answerer_.start(100);
    }
    ~PlacesBoxShots() override {
        answerer_.stop();
        setUiServices(&recording_);
    }
    PlacesBoxShots(const PlacesBoxShots&) = delete;
    PlacesBoxShots& operator=(const PlacesBoxShots&) = delete;

    int choose(const QString&, const QStringList&, int) override {
        if (choices.empty()) return 0;
        const int c = choices.front();
        choices.pop_front();
        return c;
    }

    std::deque<int> choices;
    QStringList texts;  // of the boxes shown, in order

private:
    UiServices& recording_;
    QString folder_;
    QString name_;
    QMessageBox::StandardButton answer_;
    QTimer answerer_;
    int shot_ = 0;
};

}  // namespace vs::test
