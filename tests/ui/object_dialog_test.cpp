#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/texts.h"
#include "foundation/trace.h"
#include "test_support.h"
#include "ui/named_colours.h"
#include "ui/object_dialog.h"

namespace vs {
namespace {

class SampleFlight : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString area MEMBER area)
    Q_PROPERTY(int cylinder MEMBER cylinder)
    Q_PROPERTY(QDate flightDate MEMBER flightDate)
    Q_PROPERTY(bool tandem MEMBER tandem)
    Q_PROPERTY(QString remarks MEMBER remarks)
    Q_PROPERTY(double distance MEMBER distance)
    Q_PROPERTY(QString uploadPassword MEMBER uploadPassword)
    Q_PROPERTY(QString device READ device)
public:
    QString device() const { return QStringLiteral("XC Tracer"); }
    QString area = QStringLiteral("Brauneck");
    int cylinder = 400;
    QDate flightDate{2023, 7, 14};
    bool tandem = true;
    QString remarks = QStringLiteral("thermik");
    double distance = 12.5;
    QString uploadPassword = QStringLiteral("s3cret-pw");
};

class SampleLogbook : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint countStart MEMBER countStart)
public:
    uint countStart = 7;
};

class FlightDialog : public DlgObjectAbstract {
    Q_OBJECT
public:
    FlightDialog() {
        auto* tabs = new QTabWidget(this);
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("otpGeneral"));
        tabs->addTab(page, QStringLiteral("Allgemein"));
        auto* pageLayout = new QVBoxLayout(page);
        area = add<QLineEdit>(pageLayout, "odcArea");
        cylinder = add<QLineEdit>(pageLayout, "odcCylinder");
        date = add<QDateEdit>(pageLayout, "odcFlightDate");
        tandem = add<QCheckBox>(pageLayout, "odcTandem");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        remarks = add<QPlainTextEdit>(layout, "odcRemarks");
        distance = add<QLineEdit>(layout, "odcDistance");
        password = add<QLineEdit>(layout, "odcUploadPassword");
        password->setEchoMode(QLineEdit::Password);
        device = add<QLineEdit>(layout, "odcDevice");
        countStart = add<QSpinBox>(layout, "odcLB_countStart");
        countStart->setMaximum(100000);
        okButton = add<QPushButton>(layout, "occPshOk");
        unnamed = add<QLineEdit>(layout, "something");
    }
    // The logbook's running-number offset is bindable too, as the settings dialog does it.
    QList<QPair<QString, QVariant>> getIvars() const override {
        QList<QPair<QString, QVariant>> ivars = DlgObjectAbstract::getIvars();
        if (QObject* logbook = logbookObject())
            ivars.append({QStringLiteral("LB_countStart"), logbook->property("countStart")});
        return ivars;
    }
    Q_INVOKABLE QVariant validateCylinder(const QVariant& v) const {
        return v.toInt() < 100 ? QVariant(QStringLiteral("Zylinder zu klein")) : QVariant();
    }
    Q_INVOKABLE QVariant validateTandem(const QVariant& v) const { return v.toBool() && failTandem; }
    // Remarks are edited in capitals and stored in small letters.
    Q_INVOKABLE void Remarks(const QVariant& v) { remarks->setPlainText(v.toString().toUpper()); }
    Q_INVOKABLE QVariant Remarks() const { return remarks->toPlainText().toLower(); }

    template <class W>
    W* add(QLayout* layout, const char* name) {
        auto* w = new W;
        w->setObjectName(QString::fromLatin1(name));
        layout->addWidget(w);
        return w;
    }
    bool failTandem = false;
    QLineEdit* area;
    QLineEdit* cylinder;
    QDateEdit* date;
    QCheckBox* tandem;
    QPlainTextEdit* remarks;
    QLineEdit* distance;
    QLineEdit* password;
    QLineEdit* device;
    QSpinBox* countStart;
    QPushButton* okButton;
    QLineEdit* unnamed;
};

bool isRed(const QWidget* w) {
    return w->autoFillBackground() && w->palette().color(QPalette::Base) == brushRed();
}

class ObjectDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadLanguage(QStringLiteral("GER"));
        DlgObjectAbstract::setLogbookObject(&logbook);
        dialog.setModelObject(&flight);
    }
    void TearDown() override { DlgObjectAbstract::setLogbookObject(nullptr); }
    test::ScriptedUi ui;
    SampleFlight flight;
    SampleLogbook logbook;
    FlightDialog dialog;
};

TEST_F(ObjectDialogTest, FillsTheControlsFromModelAndLogbook) {
    EXPECT_EQ(dialog.area->text(), QStringLiteral("Brauneck"));
    EXPECT_EQ(dialog.cylinder->text(), QStringLiteral("400"));
    EXPECT_EQ(dialog.date->date(), QDate(2023, 7, 14));
    EXPECT_TRUE(dialog.tandem->isChecked());
    EXPECT_EQ(dialog.remarks->toPlainText(), QStringLiteral("THERMIK"));
    EXPECT_EQ(dialog.countStart->value(), 7);
    EXPECT_EQ(dialog.device->text(), QStringLiteral("XC Tracer"));
    EXPECT_TRUE(dialog.countStart->autoFillBackground());
    EXPECT_EQ(dialog.countStart->palette().color(QPalette::Base), brushLightBlue());
    // A push button and an unnamed control are not bound.
    EXPECT_EQ(dialog.getControl(QStringLiteral("PshOk")), nullptr);
    EXPECT_EQ(dialog.getControl(QStringLiteral("something")), nullptr);
    EXPECT_EQ(dialog.controls().size(), 9);
    EXPECT_EQ(dialog.controls().first().memberName, QStringLiteral("ODCAREA"));
    EXPECT_EQ(dialog.bindingIndex(QStringLiteral("CYLINDER")), 2);
    EXPECT_FALSE(dialog.ok());
}

TEST_F(ObjectDialogTest, FaultyEntriesTurnRedAndKeepTheDialogOpen) {
    dialog.cylinder->setText(QStringLiteral("50"));
    dialog.failTandem = true;
    dialog.pshOk();
    EXPECT_FALSE(dialog.ok());
    EXPECT_EQ(flight.cylinder, 400);
    EXPECT_TRUE(isRed(dialog.cylinder));
    EXPECT_EQ(dialog.cylinder->toolTip(), QStringLiteral("Zylinder zu klein"));
    EXPECT_TRUE(isRed(dialog.tandem));
    EXPECT_TRUE(dialog.tandem->toolTip().isEmpty());
    EXPECT_FALSE(isRed(dialog.area));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt(13520));
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(98001));

    // Fixed: every mark goes, the check box's too, and the logbook field loses its blue.
    dialog.cylinder->setText(QStringLiteral("150"));
    dialog.failTandem = false;
    EXPECT_TRUE(dialog.validate());
    EXPECT_FALSE(isRed(dialog.cylinder));
    EXPECT_TRUE(dialog.cylinder->toolTip().isEmpty());
    EXPECT_FALSE(isRed(dialog.tandem));
    EXPECT_FALSE(dialog.countStart->autoFillBackground());
}

TEST_F(ObjectDialogTest, OkWritesEveryValueBackIncludingTheLogbookField) {
    dialog.area->setText(QStringLiteral("Tegelberg"));
    dialog.cylinder->setText(QStringLiteral("250m"));
    dialog.date->setDate(QDate(2024, 5, 1));
    dialog.tandem->setChecked(false);
    dialog.remarks->setPlainText(QStringLiteral("WIND"));
    dialog.distance->setText(QStringLiteral("abc"));
    dialog.countStart->setValue(42);
    dialog.pshOk();
    EXPECT_TRUE(dialog.ok());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(flight.area, QStringLiteral("Tegelberg"));
    EXPECT_EQ(flight.cylinder, 250);
    EXPECT_EQ(flight.flightDate, QDate(2024, 5, 1));
    EXPECT_FALSE(flight.tandem);
    EXPECT_EQ(flight.remarks, QStringLiteral("wind"));
    EXPECT_EQ(flight.distance, 0.0);
    EXPECT_EQ(logbook.countStart, 42u);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(ObjectDialogTest, AValueThatCannotBeWrittenBackIsReportedAndTheDialogStays) {
    setTraceSwitch(true);
    QStringList trace;
    setTraceSink([&trace](const QString& line) { trace.append(line); });
    dialog.device->setText(QStringLiteral("Skytraxx"));
    dialog.password->setText(QStringLiteral("new-s3cret"));
    dialog.pshOk();
    setTraceSink({});
    setTraceSwitch(false);
    EXPECT_FALSE(dialog.ok());
    EXPECT_TRUE(isRed(dialog.device));
    EXPECT_EQ(dialog.device->toolTip(), pdbTxt(92802));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(98001));
    EXPECT_FALSE(trace.isEmpty());
    for (const QString& line : trace) {
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << line.toStdString();
    }
    // Shown unchanged, the read-only value is no fault.
    dialog.device->setText(QStringLiteral("XC Tracer"));
    dialog.pshOk();
    EXPECT_TRUE(dialog.ok());
    EXPECT_EQ(flight.uploadPassword, QStringLiteral("new-s3cret"));
}

// All or nothing: a value that cannot be written back (the read-only instrument changed)
// leaves the logbook's and the model's values as they were, also those bound before it, so
// that Cancel afterwards keeps nothing of the failed OK.
TEST_F(ObjectDialogTest, AFailedWriteBackKeepsNothingOfTheOk) {
    dialog.area->setText(QStringLiteral("Tegelberg"));
    dialog.password->setText(QStringLiteral("new-s3cret"));
    dialog.countStart->setValue(42);
    dialog.device->setText(QStringLiteral("Skytraxx"));
    dialog.pshOk();
    EXPECT_FALSE(dialog.ok());
    EXPECT_TRUE(isRed(dialog.device));
    dialog.pshCancel();
    EXPECT_EQ(logbook.countStart, 7u);
    EXPECT_EQ(flight.area, QStringLiteral("Brauneck"));
    EXPECT_EQ(flight.uploadPassword, QStringLiteral("s3cret-pw"));
}

TEST_F(ObjectDialogTest, CancelLeavesTheModelAndAssigningAgainStartsOver) {
    dialog.area->setText(QStringLiteral("anders"));
    dialog.pshCancel();
    EXPECT_EQ(flight.area, QStringLiteral("Brauneck"));
    EXPECT_FALSE(dialog.ok());
    EXPECT_FALSE(dialog.cancelled());

    dialog.pshOk();
    EXPECT_TRUE(dialog.ok());
    flight.area = QStringLiteral("Kössen");
    dialog.setModelObject(&flight);
    EXPECT_FALSE(dialog.ok());
    EXPECT_EQ(dialog.area->text(), QStringLiteral("Kössen"));
    EXPECT_EQ(dialog.controls().size(), 9);
}

TEST(RadioButtonGroupTest, ValueIsTheCheckedButtonsNumber) {
    RadioButtonGroup group;
    auto* a = new QRadioButton(QStringLiteral("a"));
    auto* b = new QRadioButton(QStringLiteral("b"));
    group.addButton(a);
    group.addButton(b);
    EXPECT_EQ(group.value(), 0);
    group.setValue(2);
    EXPECT_TRUE(b->isChecked());
    EXPECT_EQ(group.value(), 2);
    group.setValue(0);
    EXPECT_EQ(group.value(), 0);
}

}  // namespace
}  // namespace vs

#include "object_dialog_test.moc"
