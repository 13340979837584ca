#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantMap>

#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/zip_archive.h"
#include "test_support.h"
#include "ui/file_name_edit.h"
#include "ui/geometry.h"
#include "ui/grid_dialog.h"
#include "ui/gui_utilities.h"
#include "ui/named_colours.h"
#include "ui/owner_draw_list.h"
#include "ui/qt_ui_services.h"
#include "ui/small_controls.h"
#include "ui/status_bar.h"
#include "ui/ui_settings.h"
#include "ui/zip_progress_dialog.h"

namespace vs {
namespace {

QVariant states(std::initializer_list<const char*> on) {
    QVariantMap map;
    for (const char* name : on) map.insert(QString::fromLatin1(name), true);
    return map;
}

// The colour of a list line, away from its text and above its rule.
QColor lineColour(OwnerDrawListBox& list, int row) {
    const QImage image = list.viewport()->grab().toImage();
    const QRect r = list.visualItemRect(list.item(row));
    return image.pixelColor(r.right() - 3, r.top() + 2);
}

TEST(OwnerDrawListTest, EachLineIsDrawnInTheStateOfItsOwnValue) {
    ColorListBox list;
    list.resize(300, 200);
    list.addEntry(QStringLiteral("Brauneck"), states({}));
    list.addEntry(QStringLiteral("Brauneck"), states({"DisplayRed"}));
    list.addEntry(QStringLiteral("Neu"), states({"DISPLAYGREEN", "DISPLAYRED"}));
    list.addEntry(QStringLiteral("Sonder"), states({"displaySpecial"}));
    list.addEntry(QStringLiteral("Zahl"), 42);
    list.show();
    QCoreApplication::processEvents();
    const QColor base = list.palette().color(QPalette::Base);
    EXPECT_EQ(lineColour(list, 0), base);
    EXPECT_EQ(lineColour(list, 1), brushRed());  // same text, its own value
    EXPECT_EQ(lineColour(list, 2), brushRed());  // invalid wins over newer
    EXPECT_EQ(lineColour(list, 3), brushBlue());
    EXPECT_EQ(lineColour(list, 4), base);
    const QImage image = list.viewport()->grab().toImage();
    const QRect r = list.visualItemRect(list.item(0));
    EXPECT_EQ(image.pixelColor(r.right() - 3, r.bottom()), QColor(210, 210, 210));

    list.item(1)->setSelected(true);
    EXPECT_EQ(lineColour(list, 1), brushSelect());
}

TEST(OwnerDrawListTest, GetItemByTextAndMarkAll) {
    ColorListBox list;
    EXPECT_FALSE(list.getItemByText(QString(), true).isValid());
    list.markAll();
    list.addEntry(QStringLiteral("Wank"), 1);
    list.addEntry(QStringLiteral("Wallberg"), 2);
    EXPECT_EQ(list.getItemByText(QStringLiteral("wallberg")).toInt(), 2);
    EXPECT_EQ(list.getItemByText(QStringLiteral("WA"), true).toInt(), 1);
    EXPECT_EQ(list.getItemByText(QString(), true).toInt(), 1);
    EXPECT_FALSE(list.getItemByText(QStringLiteral("WA")).isValid());
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.markAll();
    EXPECT_EQ(list.selectedItems().size(), 2);
}

// Records what the file dialog was asked.
class FileUi : public test::ScriptedUi {
public:
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override {
        asked = {caption, folder, filter};
        return test::ScriptedUi::openFileName(caption, folder, filter);
    }
    QStringList asked;
};

TEST(FileNameEditTest, TheButtonStandsAtTheRightAndTheChosenNameIsStored) {
    loadLanguage(QStringLiteral("GER"));
    MemoryUiSettings settings;
    QTemporaryDir dir;
    settings.igcFolder = dir.path() + QStringLiteral("/IGC/");
    setUiSettings(&settings);
    FileUi ui;
    QWidget owner;
    auto* igc = new SleIgcFile(&owner);
    igc->setFullGeometry(QRect(10, 20, 100, 20));
    EXPECT_EQ(igc->geometry(), QRect(10, 20, 79, 20));
    EXPECT_EQ(igc->button()->geometry(), QRect(89, 20, 20, 20));
    EXPECT_EQ(igc->fullWidth(), 99);

    ui.fileNames = {QStringLiteral("/home/pilot/Flights/2019/a.igc")};
    igc->button()->click();
    EXPECT_EQ(igc->text(), QStringLiteral("a.igc"));
    EXPECT_EQ(ui.asked.value(1), settings.igcFolder);
    EXPECT_TRUE(QFileInfo(settings.igcFolder).isDir());
    EXPECT_EQ(ui.asked.value(2), pdbTxt(14005) + QStringLiteral(" (*.IGC *.igc)"));

    ui.fileNames = {QString()};  // cancelled
    igc->browse();
    EXPECT_EQ(igc->text(), QStringLiteral("a.igc"));
    QTest::mouseClick(igc->button(), Qt::RightButton);
    EXPECT_EQ(ui.fileNames.size(), 0u);

    SleExeFile exe(&owner);
    ui.fileNames = {QStringLiteral("/opt/gpsdump/GpsDump.exe")};
    exe.browse();
    EXPECT_EQ(exe.text(), QStringLiteral("/opt/gpsdump/GpsDump.exe"));
    EXPECT_EQ(ui.asked.value(0), pdbTxt(14009));

    igc->hideAll();
    EXPECT_TRUE(igc->button()->isHidden());
    igc->moveTo(QPoint(0, 0));
    EXPECT_EQ(igc->button()->pos(), QPoint(79, 0));
    setUiSettings(nullptr);
}

TEST(SmallControlsTest, ExtSliderKeepsAStripForItsLabels) {
    QWidget owner;
    owner.resize(400, 300);
    ExtSlider slider(&owner, QPoint(10, 50), QSize(200, 40));
    EXPECT_EQ(yUpGeometry(&slider), (YUpRect{10, 63, 200, 27}));
    EXPECT_EQ(yUpGeometry(slider.minimumLabel()), (YUpRect{20, 49, 40, 11}));
    EXPECT_EQ(yUpGeometry(slider.maximumLabel()), (YUpRect{180, 49, 40, 11}));
    EXPECT_EQ(yUpGeometry(slider.valueLabel()), (YUpRect{95, 49, 40, 11}));
    slider.setRange(5, 30);
    slider.setValue(12);
    EXPECT_EQ(slider.minimumLabel()->text(), QStringLiteral("5"));
    EXPECT_EQ(slider.maximumLabel()->text(), QStringLiteral("30"));
    EXPECT_EQ(slider.valueLabel()->text(), QStringLiteral("12"));
    // A move by the pilot shows its value as well.
    slider.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(slider.valueLabel()->text(), QStringLiteral("13"));
}

TEST(SmallControlsTest, BackgroundDependentColours) {
    ColorDateTimePicker date;
    date.setBackground(Qt::white);
    EXPECT_EQ(date.palette().color(QPalette::Text), QColor(Qt::black));
    date.setBackground(brushRed());
    EXPECT_EQ(date.palette().color(QPalette::Text), QColor(Qt::red));

    QWidget dialog;
    auto* box = new CmbFlat(&dialog);
    auto* label = new QLabel(&dialog);
    box->setLabelControl(label);
    EXPECT_EQ(box->setBackground(Qt::white), dialog.palette().color(QPalette::Window));
    EXPECT_EQ(box->setBackground(brushRed()), brushRed());
    EXPECT_EQ(label->palette().color(QPalette::Window), brushRed());
}

TEST(SmallControlsTest, DatePickerWithoutADateReadsEmptyAndStepsFromToday) {
    ColorDateTimePicker date;
    date.setDisplayFormat(QStringLiteral("d.M.yy"));
    date.setDateOrNone(QDate());
    EXPECT_TRUE(date.text().trimmed().isEmpty());
    EXPECT_FALSE(date.dateOrNone().isValid());
    QTest::keyClick(&date, Qt::Key_Up);
    EXPECT_EQ(date.dateOrNone(), QDate::currentDate());
    date.setDateOrNone(QDate(2018, 4, 3));
    EXPECT_EQ(date.text(), QStringLiteral("3.4.18"));
    date.setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&date, Qt::Key_Up);
    EXPECT_EQ(date.dateOrNone(), QDate(2018, 4, 4));
}

TEST(SmallControlsTest, FullListBoxEndsItsDialogOnRelease) {
    QDialog dialog;
    auto* list = new FullListBox(&dialog);
    list->addItem(QStringLiteral("a"));
    QTimer::singleShot(0, list, [list] {
        QTest::keyPress(list, Qt::Key_Return);
        EXPECT_TRUE(list->window()->isVisible());
        QTest::keyRelease(list, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), 1);
    QTimer::singleShot(0, list, [list] { QTest::keyClick(list, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), 0);
}

TEST(SmallControlsTest, ToggleButtonReadsInCapitalsWhileChecked) {
    ToggleButton button(QStringLiteral("Karte"));
    button.show();
    button.setChecked(true);
    EXPECT_EQ(button.text(), QStringLiteral("Karte"));
    QTest::mouseMove(&button);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.text(), QStringLiteral("KARTE"));
    button.setChecked(false);
    QApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.text(), QStringLiteral("Karte"));
}

TEST(SmallControlsTest, PortBoxKeepsThePortShownWhileItIsThere) {
    QList<QPair<QString, QString>> ports{{QStringLiteral("/dev/ttyUSB1"), QStringLiteral("FTDI")},
                                         {QStringLiteral("/dev/ttyACM0"), QStringLiteral("CDC")}};
    PortComboBox::setPortLister([&ports] { return ports; });
    PortComboBox box;
    box.fillUsing();
    EXPECT_EQ(box.currentText(), QStringLiteral("/dev/ttyACM0"));
    box.setCurrentIndex(1);
    box.fillUsing();
    EXPECT_EQ(box.currentText(), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(box.currentData().toString(), QStringLiteral("FTDI"));
    ports.removeLast();
    ports.removeFirst();
    ports.append({QStringLiteral("/dev/ttyS0"), QStringLiteral("SERIAL0")});
    box.fillUsing();
    EXPECT_EQ(box.currentText(), QStringLiteral("/dev/ttyS0"));
    PortComboBox::setPortLister({});
    box.fillUsing();
    EXPECT_EQ(box.count(), 0);
}

TEST(SmallControlsTest, IpAddressTakesThePartsThatExist) {
    IpAddressEdit ip;
    ip.setValue(QStringLiteral("10.0.0.9"));
    ip.setValue(QStringLiteral("192.168.1"));
    EXPECT_EQ(ip.text(), QStringLiteral("192.168.1.9"));
    EXPECT_EQ(ip.field(4), 9);
    ip.setValue(QString());
    EXPECT_EQ(ip.text(), QStringLiteral("192.168.1.9"));
}

class Shell : public QMainWindow {
    Q_OBJECT
public:
    Q_INVOKABLE void notifyMagneticClick() { ++magnetic; }
    int magnetic = 0;
};

TEST(StatusBarTest, AClickOnAnItemCallsTheOwnersMethodOnRelease) {
    Shell shell;
    auto* bar = new ExtStatusBar(&shell);
    EXPECT_EQ(bar->sizeText(QStringLiteral("abc")), QSize(0, 0));
    shell.setStatusBar(bar);
    QLabel* filter = bar->addItem(QStringLiteral("FILTER"), QStringLiteral("Filter"));
    QLabel* magnetic = bar->addItem(QStringLiteral("MAGNETIC"), QStringLiteral("Magnet"));
    shell.resize(600, 400);
    shell.show();
    QCoreApplication::processEvents();
    const QPoint inside = magnetic->geometry().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, inside);
    EXPECT_EQ(shell.magnetic, 0);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, inside);
    EXPECT_EQ(shell.magnetic, 1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, filter->geometry().center());
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(magnetic->geometry().left(), inside.y()));
    EXPECT_EQ(shell.magnetic, 1);
    EXPECT_EQ(bar->getSymbolFromPoint(inside), QStringLiteral("MAGNETIC"));
    EXPECT_TRUE(bar->getSymbolFromPoint(QPoint(1, 1)).isEmpty());
    EXPECT_EQ(bar->sizeText(QString()).width(), 0);
    EXPECT_GT(bar->sizeText(QString()).height(), 0);
}

TEST(GuiUtilitiesTest, PicturesAreMadeOncePerKey) {
    int made = 0;
    registerBitmapClass(QStringLiteral("bmpTestFlag"), [&made](const QSize& size) {
        ++made;
        QPixmap p(size.isValid() ? size : QSize(16, 16));
        p.fill(Qt::red);
        return p;
    });
    const QPixmap a = holeBitmap(QStringLiteral("BMPTESTFLAG"));
    const QPixmap b = holeBitmap(QStringLiteral("bmptestflag"));
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    const QPixmap sized = holeBitmap(QStringLiteral("bmpTestFlag"), false, QString(), QSize(24, 12));
    EXPECT_EQ(sized.size(), QSize(24, 12));
    EXPECT_EQ(holeBitmap(QStringLiteral("bmpTestFlag"), false, QString(), QSize(99, 12)).cacheKey(),
              sized.cacheKey());
    const QPixmap v1 = holeBitmap(QStringLiteral("bmpTestFlag___A"));
    const QPixmap v2 = holeBitmap(QStringLiteral("bmpTestFlag___B"));
    EXPECT_NE(v1.cacheKey(), v2.cacheKey());
    EXPECT_EQ(made, 4);

    setTraceSwitch(true);
    QStringList trace;
    setTraceSink([&trace](const QString& line) { trace.append(line); });
    EXPECT_TRUE(holeBitmap(QStringLiteral("bmpNowhere"), true).isNull());
    EXPECT_TRUE(trace.isEmpty());
    EXPECT_TRUE(holeBitmap(QStringLiteral("bmpNowhere")).isNull());
    EXPECT_FALSE(trace.isEmpty());
    setTraceSink({});
    setTraceSwitch(false);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("flag.bmp"));
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(file));
    const QPixmap fromFile = holeBitmap(QStringLiteral("bmpFileFlag"), true, file, QSize(8, 8));
    EXPECT_EQ(fromFile.size(), QSize(8, 8));
    EXPECT_EQ(holeBitmap(QStringLiteral("bmpFileFlag")).cacheKey(), fromFile.cacheKey());
    EXPECT_EQ(holeBitmap(QStringLiteral("bmpFileFlag"), true, file, QSize(16, 16)).cacheKey(),
              fromFile.cacheKey());
}

TEST(GuiUtilitiesTest, AcceleratorTexts) {
    loadLanguage(QStringLiteral("GER"));
    EXPECT_EQ(acceleratorString(QStringLiteral("FSHIFTCONTROL;VK_F5")),
              pdbTxt(20006) + QStringLiteral("+") + pdbTxt(20008) + QStringLiteral("+F5"));
    // The keys by the names the German keyboard gives them.
    EXPECT_EQ(acceleratorString(QStringLiteral("F;VK_DEL")), QStringLiteral("Entf"));
    EXPECT_EQ(acceleratorString(QStringLiteral("FCONTROL;VK_INS")), pdbTxt(20008) + QStringLiteral("+Einfg"));
    EXPECT_EQ(acceleratorString(QStringLiteral("FCONTROL;VK_A")), pdbTxt(20008) + QStringLiteral("+A"));
    EXPECT_EQ(acceleratorString(QStringLiteral("CONTROL; S ")), pdbTxt(20008) + QStringLiteral("+S"));
    EXPECT_EQ(acceleratorString(QStringLiteral("FALT")), pdbTxt(20007) + QStringLiteral("+"));
}

class ListDialog : public DlgBrowse {
    Q_OBJECT
public:
    explicit ListDialog(bool canResize, bool third = false)
        : canResize_(canResize), third_(third), extra_(new QPushButton(QStringLiteral("OK & Opt."), this)) {}
    bool resizable() const override { return canResize_; }
    QList<QPushButton*> getButtons() override {
        QList<QPushButton*> b = DlgBrowse::getButtons();
        if (third_) b.append(extra_);
        return b;
    }
    void fillUsing(const QVariant& extra) override { filledWith = extra; }
    QVariant filledWith;

private:
    bool canResize_;
    bool third_;
    QPushButton* extra_;
};

TEST(GridDialogTest, ButtonsBottomRightAndTheGridAboveThem) {
    ListDialog d(false, true);
    d.okButton()->setFixedSize(64, 21);
    d.cancelButton()->setFixedSize(67, 21);
    d.resize(500, 400);
    d.postInit();
    EXPECT_EQ(d.okButton()->geometry(), QRect(430, 373, 64, 21));
    EXPECT_EQ(d.cancelButton()->geometry(), QRect(357, 373, 67, 21));
    EXPECT_EQ(d.buttons()[2]->geometry().right() + 1 + 6, 357);
    EXPECT_EQ(d.browser()->geometry(), QRect(0, 0, 500, 365));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(d.dockable());
    const Qt::WindowFlags before = d.windowFlags();
    d.enableBorder(5);
    EXPECT_EQ(d.windowFlags(), before);
}

TEST(GridDialogTest, AResizableGridKeepsButtonsInTheCorner) {
    ListDialog d(true);
    d.resize(500, 400);
    d.show();
    EXPECT_EQ(d.filledWith, QVariant());
    d.resize(700, 600);
    QCoreApplication::processEvents();
    const int bh = d.cancelButton()->height();
    EXPECT_EQ(d.okButton()->geometry().right(), 700 - 6 - 1);
    EXPECT_EQ(d.okButton()->geometry().bottom(), 600 - 6 - 1);
    EXPECT_EQ(d.browser()->geometry().bottom(), 600 - (bh + 14) - 1);
    EXPECT_EQ(d.browser()->y(), 0);
    d.okButton()->click();
    EXPECT_EQ(d.result(), 1);
}

TEST(ZipProgressTest, FilesDriveTheBarAndMessagesTheDetail) {
    loadLanguage(QStringLiteral("GER"));
    test::ScriptedUi ui;
    DlgProcessZip z(1, 100, {QStringLiteral("Archiv wird erstellt"), QStringLiteral("A.ZIP -"),
                             QStringLiteral("Bitte warten")});
    z.onFabZipProgress(ZipEvent::TotalFiles, QString(), 4);
    const int expected[] = {25, 50, 75, 100};
    for (int p : expected) {
        z.onFabZipProgress(ZipEvent::New, QStringLiteral("a.igc"));
        EXPECT_EQ(z.barPosition(), p);
    }
    EXPECT_FALSE(z.onFabZipMessage(0, QStringLiteral(" a.igc ")));
    EXPECT_EQ(z.percentText(), QStringLiteral("100 %  (a.igc)"));
    EXPECT_TRUE(z.onFabZipMessage(8323940, QStringLiteral("x")));
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(z.onFabZipMessage(12, QStringLiteral("kaputt")));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt1(98014, "12") + QStringLiteral("\r\nkaputt"));
    EXPECT_EQ(ui.boxes[0].caption, pdbTxt(98004));
    z.onFabZipProgress(ZipEvent::End);
    EXPECT_TRUE(z.feedbackControl()->text().isEmpty());
    z.onFabZipProgress(ZipEvent::TotalFiles, QString(), 0);
    z.onFabZipProgress(ZipEvent::New);
    EXPECT_EQ(z.barPosition(), 0);
    EXPECT_EQ(DlgProcessZip::filePercent(40000000, 80000000), 50);
    z.endDialog();
}

// Packing through the program's own services: the ZIP window's bar climbs file by file and
// its detail names the file that began.
TEST(ZipProgressTest, PackingShowsEachFileInTheZipWindow) {
    loadLanguage(QStringLiteral("GER"));
    QTemporaryDir dir;
    QVariantList entries;
    for (const char* name : {"a.igc", "b.igc", "c.igc", "d.igc"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, name[0]));
        entries << QVariant(QVariantList{f.fileName(), 0});
    }
    QtUiServices services;
    setUiServices(&services);
    QStringList seen;
    bool cancelOffered = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* z = qobject_cast<DlgProcessZip*>(w);
            if (!z || !z->isVisible()) continue;
            cancelOffered = cancelOffered || z->cancelButton()->isVisible();
            const QString shown = QString::number(z->barPosition()) + QLatin1Char(' ') + z->percentText();
            if (seen.isEmpty() || seen.last() != shown) seen << shown;
        }
    });
    watch.start();
    const bool packed = createZip(dir.filePath(QStringLiteral("out.zip")), QString(), entries);
    watch.stop();
    setUiServices(nullptr);
    EXPECT_TRUE(packed);
    EXPECT_TRUE(cancelOffered);
    // Between a file's start and its name the bar is already a step ahead of the text.
    QStringList named;
    for (const QString& shown : seen)
        if (shown.endsWith(QLatin1Char(')')) && shown.section(QLatin1Char(' '), 0, 0) == shown.section(QLatin1Char(' '), 1, 1))
            named << shown;
    EXPECT_EQ(named, (QStringList{"25 25 %  (a.igc)", "50 50 %  (b.igc)", "75 75 %  (c.igc)", "100 100 %  (d.igc)"}))
        << seen.join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace vs

#include "controls_test.moc"
