// Every dialog kind of the window library, grabbed into a PNG and checked for controls
// that leave the window, overlap each other or cut their text. The PNGs go to the test's
// temporary folder, or to VS_SCREENSHOT_DIR to be looked at (run once more with
// QT_SCALE_FACTOR=2 for the 200 % pictures).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

#include "foundation/texts.h"
#include "ui/choice_dialog.h"
#include "ui/file_name_edit.h"
#include "ui/grid_dialog.h"
#include "ui/html_dialog.h"
#include "ui/html_table_builder.h"
#include "ui/object_dialog.h"
#include "ui/one_value_dialog.h"
#include "ui/owner_draw_list.h"
#include "ui/persistent_box.h"
#include "ui/progress_dialog.h"
#include "ui/qt_ui_services.h"
#include "ui/small_controls.h"
#include "ui/status_bar.h"
#include "ui/time_edit.h"
#include "ui_test_helpers.h"

namespace vs {
namespace {

// Visible children of the window that are controls (containers are searched instead).
QList<QWidget*> controlsOf(QWidget* window) {
    QList<QWidget*> result;
    for (QObject* o : window->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isVisible() || w->isWindow()) continue;
        result.append(w);
    }
    return result;
}

void expectTidy(QWidget* window, const QString& name) {
    const QList<QWidget*> controls = controlsOf(window);
    for (QWidget* w : controls) {
        EXPECT_TRUE(window->rect().contains(w->geometry()))
            << name.toStdString() << ": " << w->metaObject()->className() << " leaves the window";
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && !label->text().isEmpty()) {
            const QSize need = label->fontMetrics().size(0, label->text());
            EXPECT_LE(need.width(), label->contentsRect().width())
                << name.toStdString() << ": label cut: " << label->text().toStdString();
            EXPECT_LE(need.height(), label->contentsRect().height() + 1)
                << name.toStdString() << ": label cut: " << label->text().toStdString();
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->text().isEmpty()) {
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
                << name.toStdString() << ": button cut: " << button->text().toStdString();
        }
    }
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << name.toStdString() << ": " << controls[i]->metaObject()->className() << " and "
                << controls[j]->metaObject()->className() << " overlap";
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override { loadLanguage(QStringLiteral("GER")); }
    void shoot(QWidget* w, const QString& name) {
        w->show();
        QCoreApplication::processEvents();
        const QImage image = test::grabToPng(w, dir.path(), name);
        EXPECT_FALSE(image.isNull());
        expectTidy(w, name);
    }
    QTemporaryDir dir;
};

TEST_F(ScreenshotTest, ProgressDialogs) {
    DlgProcess outer(1, 40, {pdbTxt(20009), QStringLiteral("FLUEGE-2024.ZIP -"), pdbTxt(10026)});
    outer.setLaufzeitAnzeige(true);
    outer.enableCancel(true);
    for (int i = 0; i < 13; ++i) outer.update(QStringLiteral("Flug %1: Brauneck, 14.07.2023").arg(i + 1));
    shoot(&outer, QStringLiteral("progress"));
    DlgProcess inner(1, 5, {QStringLiteral("Höhen werden ergänzt")}, DlgProcess::kPercent, &outer);
    inner.update();
    inner.update();
    shoot(&outer, QStringLiteral("progress-nested"));
    inner.endDialog();
    DlgProcess activity(1, 100, {QStringLiteral("Optimierung")}, DlgProcess::kActivityBar);
    activity.update(QStringLiteral("seit {LAUFZEIT} s"));
    shoot(&activity, QStringLiteral("progress-activity"));
}

TEST_F(ScreenshotTest, ChoiceAndValueDialogs) {
    DlgAuswahl choice(nullptr, QStringLiteral("Was soll auf das Gerät geschrieben werden?"),
                      {QStringLiteral("Wegpunkte"), QStringLiteral("Luftraum"),
                       QStringLiteral("Wegpunkte, Luftraum und Höhendaten")},
                      1);
    shoot(&choice, QStringLiteral("choice"));

    DlgOneValue value;
    value.setWindowTitle(pdbTxt(20003));
    value.setLabel(QStringLiteral("Name der Route:"));
    value.setEntry(QStringLiteral("Brauneck - Wallberg"));
    shoot(&value, QStringLiteral("one-value"));
    DlgOneValue mandatory;
    mandatory.setMandatory(true);
    mandatory.setLabel(QStringLiteral("Passwort:") + QLatin1Char(' ') + pdbTxt(20004));
    mandatory.setPasswordMode(true);
    shoot(&mandatory, QStringLiteral("one-value-mandatory"));
}

TEST_F(ScreenshotTest, MessageWindows) {
    DlgFixedFont fixed;
    fixed.setWindowTitle(QStringLiteral("Statistik"));
    fixed.setText(QStringLiteral("Jahr   Flüge   Stunden\n2022      41     38:20\n2023      57     61:05\n"));
    shoot(&fixed, QStringLiteral("fixed-font"));

    // The suppressible question as the program shows it.
    QtUiServices services;
    QTimer::singleShot(0, [this] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            test::grabToPng(box, dir.path(), QStringLiteral("persistent-box"));
            expectTidy(box, QStringLiteral("persistent-box"));
            box->button(QMessageBox::No)->click();
        }
    });
    bool ticked = false;
    EXPECT_EQ(services.messageBoxWithTick(QStringLiteral("Orte importieren?"), QStringLiteral("Orte"),
                                          mb::kYesNo | mb::kIconQuestion, mb::kIdYes, &ticked),
              mb::kIdNo);
}

TEST_F(ScreenshotTest, HtmlWindow) {
    HtmlTableBuilder table;
    table.setTitle(QStringLiteral("Unterschiede von Flug 17"));
    table.addLine({HtmlTableBuilder::Cell::plain(QStringLiteral("Startplatz")),
                   HtmlTableBuilder::Cell::coloured(QStringLiteral("Brauneck"), QStringLiteral("800000")),
                   HtmlTableBuilder::Cell::coloured(QStringLiteral("Brauneck Süd"), QStringLiteral("008000"))});
    table.addLine({HtmlTableBuilder::Cell::plain(QStringLiteral("Dauer")),
                   HtmlTableBuilder::Cell::plain(QStringLiteral("1:42")),
                   HtmlTableBuilder::Cell::plain(QStringLiteral("1:43"))});
    DlgHtml html(nullptr, table.title(), table.body(), 600, 400, true);
    shoot(&html, QStringLiteral("html"));
}

class SettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString igcCode MEMBER igcCode)
    Q_PROPERTY(int magneticRange MEMBER magneticRange)
    Q_PROPERTY(bool magneticWindow MEMBER magneticWindow)
public:
    QString igcCode = QStringLiteral("XXXX");
    int magneticRange = 90;
    bool magneticWindow = true;
};

class SettingsDialog : public DlgObjectAbstract {
    Q_OBJECT
public:
    SettingsDialog() {
        auto* layout = new QVBoxLayout(this);
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
        };
        add(new QLabel(QStringLiteral("IGC-Kürzel")), "label1");
        add(new QLineEdit, "odcIgcCode");
        add(new QLabel(QStringLiteral("Fangbereich (Pixel)")), "label2");
        add(new QLineEdit, "odcMagneticRange");
        add(new QCheckBox(QStringLiteral("Fenster magnetisch")), "odcMagneticWindow");
        auto* ok = new QPushButton(QStringLiteral("OK"));
        add(ok, "occPshOk");
        connect(ok, &QPushButton::clicked, this, &DlgObjectAbstract::pshOk);
    }
    Q_INVOKABLE QVariant validateMagneticRange(const QVariant& v) const {
        return v.toInt() < 10 ? QVariant(QStringLiteral("mindestens 10")) : QVariant();
    }
    void setError(bool) override {}
};

TEST_F(ScreenshotTest, DataBoundAndGridDialogs) {
    SettingsModel model;
    SettingsDialog settings;
    settings.setModelObject(&model);
    qobject_cast<QLineEdit*>(settings.getControl(QStringLiteral("magneticRange")))->setText(QStringLiteral("5"));
    settings.validate();
    shoot(&settings, QStringLiteral("data-bound"));

    QStandardItemModel rows(3, 3);
    rows.setHorizontalHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Orte"), QStringLiteral("Aktiv")});
    const char* names[] = {"Alpen.cup", "Dolomiten.wpt", "Thermik.xml"};
    for (int r = 0; r < 3; ++r) {
        rows.setItem(r, 0, new QStandardItem(QString::fromLatin1(names[r])));
        rows.setItem(r, 1, new QStandardItem(QString::number(120 + r * 37)));
        auto* active = new QStandardItem;
        active->setCheckable(true);
        active->setCheckState(r == 1 ? Qt::Unchecked : Qt::Checked);
        rows.setItem(r, 2, active);
    }
    DlgBrowse grid;
    grid.browser()->setModel(&rows);
    shoot(&grid, QStringLiteral("grid"));
}

TEST_F(ScreenshotTest, TimeZoneListAndControls) {
    DlgTimeZone zones;
    zones.resize(350, 240);
    zones.fillUsing({{QStringLiteral("- auto -"), 99},
                     {QStringLiteral("- UTC -"), -99},
                     {QStringLiteral("Mitteleuropa"), 1},
                     {QStringLiteral("Nepal"), 5.75}});
    shoot(&zones, QStringLiteral("time-zones"));

    QMainWindow shell;
    auto* panel = new QWidget;
    shell.setCentralWidget(panel);
    auto* bar = new ExtStatusBar(&shell);
    shell.setStatusBar(bar);
    bar->addItem(QStringLiteral("FILTER"), QStringLiteral("Filter: alle Flüge"));
    bar->addItem(QStringLiteral("MAGNETIC"), QStringLiteral("Magnet"));
    shell.resize(520, 330);
    // Controls placed from the lower-left corner need their owner's size first.
    shell.show();
    QCoreApplication::processEvents();
    auto* file = new SleIgcFile(panel);
    file->setFullGeometry(QRect(10, 10, 260, 26));
    file->setText(QStringLiteral("2023-07-14-XCT-ABC-01.igc"));
    auto* time = new SleTime(panel);
    time->setGeometry(290, 10, 80, 26);
    time->setNegativErlaubt(true);
    time->setTimeZone(-3.5, false);
    auto* toggle = new ToggleButton(QStringLiteral("Shift"), panel);
    toggle->setGeometry(390, 10, 70, 26);
    auto* list = new ColorListBox(panel);
    list->setGeometry(10, 50, 260, 120);
    list->addEntry(QStringLiteral("Brauneck"), QVariantMap{{QStringLiteral("DISPLAYGREEN"), true}});
    list->addEntry(QStringLiteral("Unbekannter Ort"), QVariantMap{{QStringLiteral("DISPLAYRED"), true}});
    list->addEntry(QStringLiteral("Wallberg"), QVariantMap{{QStringLiteral("DISPLAYGREY"), true}});
    list->addEntry(QStringLiteral("Tegelberg"), QVariantMap{});
    auto* ip = new IpAddressEdit(panel);
    ip->setGeometry(290, 50, 160, 26);
    ip->setValue(QStringLiteral("192.168.1.20"));
    auto* slider = new ExtSlider(panel, QPoint(290, 140), QSize(200, 40));
    slider->setRange(0, 50);
    slider->setValue(25);
    for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->show();
    shoot(&shell, QStringLiteral("controls"));
    expectTidy(panel, QStringLiteral("controls panel"));
}

}  // namespace
}  // namespace vs

#include "screenshots_test.moc"
