// The instrument dialog's making and closing: its hooks' defaults, the watch on the port,
// Escape and the close box, and the keys that Shift and the list box take.

#include "dialogs/instrument/comm_dialog_window.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <algorithm>

#include "app/debug_flags.h"
#include "dialogs/instrument/comm_dialog_internal.h"
#include "dialogs/instrument/comm_dialog_places.h"
#include "dialogs/instrument/instrument_offer.h"
#include "dialogs/instrument/serial_parameters_dialog.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/yes_no_cancel.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/transport/garmin_usb_port.h"
#include "instruments/transport/serial_port.h"
#include "places/location_list.h"
#include "ui/dialog_window.h"
#include "ui/menus/menu_object.h"
#include "windows/placeviews/upload_list.h"

namespace vs {

namespace {
// "The flights read here are not in the logbook yet: ... Take them into the logbook before
// the instrument window closes?"
constexpr int kTextNotTaken = 99680;
// "The instrument is still sending a flight: closing the window stops the reading, and that
// flight is not taken."
constexpr int kTextStillSending = 99681;
constexpr int kTextStopAndClose = 99682;
constexpr int kTextTakeThem = 99683;
constexpr int kTextCloseWithout = 99684;
constexpr int kTextCancel = 10076;
}  // namespace

QString CommDialogWindow::questionLine(const RawFlight& f) {
    // As its line in the list begins.
    return QStringLiteral("%1").arg(f.number(), 2, 10, QLatin1Char('0')) + QStringLiteral(": ") +
           f.flightDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + f.timeStart();
}

// Between the log box and the driver: a port that stopped delivering (unplugged, read
// error) is the dialog's to report, whatever the driver waits for.
class CommDialogWindow::PortWatch : public PortEventReceiver {
public:
    explicit PortWatch(CommDialogWindow& dialog) : dialog_(dialog) {}
    bool receiveMode() const override { return true; }
    void readDataSet(quint16 code) override {
        if (code & commnotify::kWaitFailed) {
            dialog_.portVanished();
            return;
        }
        dialog_.heard_ = true;
        if (dialog_.driver_ && dialog_.driver_->receiveMode()) dialog_.driver_->readDataSet(code);
        countSilenceFromNow();
    }
    bool hasReadPacket() const override { return dialog_.driver_ && dialog_.driver_->hasReadPacket(); }
    void readPacket(SerialMle& control) override {
        dialog_.heard_ = true;
        if (dialog_.driver_) dialog_.driver_->readPacket(control);
        countSilenceFromNow();
    }

private:
    // The silence is counted from the end of the handling of what came: a long handling is
    // no silence of the instrument, and the request it ended with has its whole time.
    void countSilenceFromNow() {
        dialog_.silenceTimer_->start();
        dialog_.updateStopButton();
    }

    CommDialogWindow& dialog_;
};

CommDialogWindow::CommDialogWindow(QWidget* owner, CommDialogHooks hooks)
    : QDialog(owner), hooks_(std::move(hooks)), placeAdapter_(std::make_unique<PlaceAdapter>(*this)),
      portWatch_(std::make_unique<PortWatch>(*this)) {
    setObjectName(QStringLiteral("CommDialog"));
    setModal(true);
    if (!hooks_.instruments)
        hooks_.instruments = [] {
            setupVarioList();
            return offeredInstruments(globalVarioList());
        };
    if (!hooks_.makePort)
        hooks_.makePort = [](const QString& kind, SerialMle* log) -> SerialPortPtr {
            if (kind == QLatin1String("GARMINUSB")) return GarminUsbSerial::create(log);
            if (kind == QLatin1String("DUMMY")) return std::make_shared<SerialDummy>(log);
            return std::make_shared<Serial>(log);
        };
    if (!hooks_.editSerialParameters)
        hooks_.editSerialParameters = [this](Vario& driver, QWidget* owner) {
            if (!driver.serialParameters()) {
                showHint(pdbTxt(commdialog::kTextNoPortSettings), false);
                return;
            }
            // Saved: the driver takes its settings file again at once.
            if (editSerialParameters(*driver.serialParameters(), driver.modelCaption(), driver.className(), owner) &&
                driver.serialDevice())
                driver.setSerialDevice(driver.serialDevice());
        };
    if (!hooks_.places)
        hooks_.places = [] {
            QList<UploadPlacePtr> places;
            if (const LocationListPtr list = LocationList::globalList())
                for (const LocationPtr& location : list->locations)
                    if (location) places.append(std::make_shared<LocationUploadPlace>(location));
            return places;
        };
    if (!hooks_.placeList)
        hooks_.placeList = [this]() -> UploadPlaceList* {
            const LocationListPtr list = LocationList::globalList();
            if (!list) return nullptr;
            ownPlaceList_ = std::make_unique<LocationUploadList>(list);
            return ownPlaceList_.get();
        };
    if (!hooks_.configurationStart)
        hooks_.configurationStart = [] { return runFlags().portSettings; };
    if (!hooks_.takeRawFlights)
        hooks_.takeRawFlights = [this](const QList<RawFlightPtr>& flights) { takenBefore_ += flights; };
    if (!hooks_.shiftPressed)
        hooks_.shiftPressed = [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); };
    log_.setOwner(this);
    connect(&log_, &SerialMle::textChanged, this, [this](const QString& text, int colour) { showLog(text, colour); });
    requestTimer_.setObjectName(QStringLiteral("requestTimer"));
    connect(&requestTimer_, &QTimer::timeout, this, [this] { timer(); });
    noAnswerTimer_ = new QTimer(this);
    noAnswerTimer_->setObjectName(QStringLiteral("noAnswerTimer"));
    noAnswerTimer_->setSingleShot(true);
    noAnswerTimer_->setInterval(commdialog::kNoAnswerMs);
    connect(noAnswerTimer_, &QTimer::timeout, this, [this] { noAnswer(); });
    silenceTimer_ = new QTimer(this);
    silenceTimer_->setObjectName(QStringLiteral("silenceTimer"));
    silenceTimer_->setSingleShot(true);
    silenceTimer_->setInterval(commdialog::kSilenceMs);
    connect(silenceTimer_, &QTimer::timeout, this, [this] { instrumentSilent(); });
    buildForm();
    loadSettings();
}

CommDialogWindow::~CommDialogWindow() {
    if (hooks_.ownerCloseEnabled) hooks_.ownerCloseEnabled(true);
    flights_.clear();
    unregisterTimer();
    removeSerialDevice();
    if (driver_) {
        driver_->setCommDialog(nullptr);
        driver_->setCommControl(nullptr);
    }
    log_.setOwner(nullptr);
}

void CommDialogWindow::finishDialog(int result) {
    ending_ = true;
    if (hooks_.ownerCloseEnabled) hooks_.ownerCloseEnabled(true);
    unregisterTimer();
    done(result);
}

PortEventReceiver* CommDialogWindow::currentReceiver() { return driver_ ? portWatch_.get() : nullptr; }

bool CommDialogWindow::closingRefused() {
    if (driver_ && driver_->busy()) {
        log_.setTextColor(commdialog::kRed);
        log_.setTextValue(pdbTxt(13229));
        return true;
    }
    return false;
}

void CommDialogWindow::ownerCloseRefused() {
    bringToFront(this, true);
    // A transfer under way is the pilot's to stop (its flights read so far are kept); the
    // program is not ended under it.
    if (stopReadingShown())
        zulMessageBox(pdbTxt1(commdialog::kTextEndAfterReading, pdbTxt(commdialog::kTextStopReading)),
                      windowTitle());
    else
        zulMessageBox(pdbTxt(commdialog::kTextEndAfterWindow), windowTitle());
}

void CommDialogWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        if (autoConnect_) QTimer::singleShot(0, this, [this] { begin(false, false, true); });
    }
}

void CommDialogWindow::closeEvent(QCloseEvent* event) {
    if (!ending_) {
        if (closingRefused()) {
            event->ignore();
            return;
        }
        switch (askBeforeClosing()) {
        case CloseChoice::Stay: event->ignore(); return;
        case CloseChoice::Taken: event->accept(); return;  // the commit ended the dialog
        case CloseChoice::WithoutThem: break;
        }
    }
    removeSerialDevice();
    // What a commit handed over stays handed over, however the window is closed after it.
    if (!ending_) rawFlights_.clear();
    // The close box ends the dialog in every mode; Escape (reject) stays in waypoint mode.
    if (!ending_ && isVisible()) finishDialog(QDialog::Rejected);
    if (hooks_.ownerCloseEnabled) hooks_.ownerCloseEnabled(true);
    event->accept();
}

void CommDialogWindow::reject() {
    // Escape leaves waypoint mode to its list box; a running upload is never cut off.
    if (ending_ || wptMode_ || closingRefused()) return;
    // Escape is pressed by mistake more easily than the close box: it asks the same.
    if (askBeforeClosing() != CloseChoice::WithoutThem) return;
    removeSerialDevice();
    rawFlights_.clear();
    finishDialog(QDialog::Rejected);
}

QList<RawFlightPtr> CommDialogWindow::flightsNotTaken() const {
    // As the commit sees them: a red flight is never taken; a driver that delivers files
    // hands on only the tracks read now, not those whose file the logbook has already.
    const bool files = driver_ && driver_->needsValidFile();
    QList<RawFlightPtr> waiting;
    for (const RawFlightPtr& f : flights_)
        if (f && !f->displayRed() && (!files || (f->wantsValidFile() && !f->hasValidFile()))) waiting.append(f);
    return waiting;
}

CommDialogWindow::CloseChoice CommDialogWindow::askBeforeClosing() {
    for (;;) {
        const bool sending = stopReadingShown();
        const QList<RawFlightPtr> waiting = flightsNotTaken();
        if (!sending && waiting.isEmpty()) return CloseChoice::WithoutThem;
        // "Stop reading" and the texts of a stopped or lost transfer promise the flights read
        // so far: the window does not close over them unasked.
        const QString stopping = sending ? pdbTxt(kTextStillSending) + QStringLiteral("\r\n\r\n") : QString();
        int answer = mb::kIdNo;
        if (waiting.isEmpty()) {
            answer = zulJaNeinBox(stopping + pdbTxt(kTextStopAndClose), windowTitle()) ? mb::kIdNo : mb::kIdCancel;
        } else {
            QStringList lines;
            for (const RawFlightPtr& f : waiting) lines << questionLine(*f);
            answer = yesNoCancelBox(stopping + pdbTxt1(kTextNotTaken, lines.join(QStringLiteral("\r\n"))),
                                    windowTitle(), {pdbTxt(kTextTakeThem), pdbTxt(kTextCloseWithout), pdbTxt(kTextCancel)});
        }
        // The read went on under the question: a direct read may have taken its flights.
        if (ending_) return CloseChoice::Taken;
        if (answer == mb::kIdCancel) return CloseChoice::Stay;
        // The flight under way can no longer come whole: given up as "Stop reading" gives it up.
        if (sending) stopReadingButton();
        if (answer == mb::kIdYes) return takeFlights() ? CloseChoice::Taken : CloseChoice::Stay;
        // A flight that came whole while the question was up was in none: it is offered now.
        const QList<RawFlightPtr> now = flightsNotTaken();
        if (std::all_of(now.begin(), now.end(), [&waiting](const RawFlightPtr& f) { return waiting.contains(f); }))
            return CloseChoice::WithoutThem;
    }
}

void CommDialogWindow::keyPressEvent(QKeyEvent* event) {
    setExitButtonShift(event->modifiers().testFlag(Qt::ShiftModifier) || event->key() == Qt::Key_Shift);
    QDialog::keyPressEvent(event);
}

void CommDialogWindow::keyReleaseEvent(QKeyEvent* event) {
    setExitButtonShift(event->key() != Qt::Key_Shift && event->modifiers().testFlag(Qt::ShiftModifier));
    QDialog::keyReleaseEvent(event);
}

bool CommDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    // The instrument box rebuilds its list when it gets the focus: cards and instruments
    // plugged in since the dialog opened appear, the chosen one stays. The focus its own list
    // hands back as it closes is none it gained: rebuilt then, the list would lose the entry
    // just clicked or chosen with Enter.
    if (watched == varioCombo_ && event->type() == QEvent::FocusIn && varioCombo_->currentIndex() >= 0 &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        selectInstrument(currentSymbol());
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = key->key() == Qt::Key_Shift ? event->type() == QEvent::KeyPress
                                                        : key->modifiers().testFlag(Qt::ShiftModifier);
        setExitButtonShift(shift);
        if (watched == list_ && listKey(key)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vs
