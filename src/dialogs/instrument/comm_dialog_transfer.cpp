// The instrument dialog's connection: the chosen instrument's driver and port, the request
// timer, a port that stopped delivering; and the hand-over of the flights read, with their
// IGC names and texts.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "app/config.h"
#include "dialogs/instrument/comm_dialog_internal.h"
#include "dialogs/instrument/comm_dialog_window.h"
#include "dialogs/instrument/instrument_offer.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/yes_no_cancel.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/filebased/gpsdump_driver.h"
#include "instruments/transport/serial_port.h"
#include "tracks/raw_flight.h"
#include "ui/choice_gate.h"

namespace vs {

namespace {

constexpr int kTextNoPortFound = 13224;
constexpr int kTextNoGpsDump = 14626;
constexpr int kTextChooseFirst = 49203;

constexpr int kTextDeviceGone = 99660;
constexpr int kTextNoSuchPort = 99661;
constexpr int kTextNoPermission = 99662;
constexpr int kTextPortBusy = 99663;
constexpr int kTextSystemError = 99664;
constexpr int kTextNoAnswerInTime = 99665;
constexpr int kTextNoneImported = 12028;
constexpr int kTextImportCaption = 10070;
constexpr int kTextNoneTaken = 99903;
constexpr int kTextTakeThem = 99683;
constexpr int kTextCancel = 10076;
// "The flights read here are not in the logbook yet: ... A new read empties the list. Take
// them into the logbook first?"
constexpr int kTextReadEmptiesTheList = 97605;
constexpr int kTextReadWithout = 97606;
// "Nothing was taken into the logbook: the flights read stay here. ..."
constexpr int kTextNothingTaken = 97607;

// The cause of a failed system call in the pilot's language: the system's own text would
// stand in its language, mostly English, inside the pilot's sentence.
QString systemErrorCause(int code) {
    switch (code) {
    case EIO:
    case ENXIO:
    case ENODEV:
        return pdbTxt(kTextDeviceGone);
    case ENOENT:
        return pdbTxt(kTextNoSuchPort);
    case EACCES:
    case EPERM:
        return pdbTxt(kTextNoPermission);
    case EBUSY:
        return pdbTxt(kTextPortBusy);
    case ETIMEDOUT:
        return pdbTxt(kTextNoAnswerInTime);
    default:
        return pdbTxt1(kTextSystemError, QString::number(code));
    }
}

// A text the user sees in the log box when the port has no error text of its own.
QString lastSystemError() { return systemErrorCause(errno); }

}  // namespace

QString CommDialogWindow::classFromVarioSymbol(const QString& symbol) {
    if (symbol.isEmpty() || DriverRegistry::instance().contains(symbol)) return symbol;
    const int underscore = symbol.indexOf(QLatin1Char('_'));
    return underscore > 0 ? symbol.left(underscore) : symbol;
}

QString CommDialogWindow::portKindFor(const QString& cls) const {
    const DriverRegistry& registry = DriverRegistry::instance();
    if (cls == QLatin1String("GARMINUSB")) return QStringLiteral("GARMINUSB");
    if (cls == QLatin1String("VARIOGPSDUMP") || registry.derivesFrom(cls, QStringLiteral("FILEBASED_FAMILY")) ||
        registry.derivesFrom(cls, QStringLiteral("VARIOGPSDUMP")))
        return QStringLiteral("DUMMY");
    return QStringLiteral("SERIAL");
}

void CommDialogWindow::begin(bool fullRead, bool prepareOnly, bool automatic) {
    // A connect or a read empties the list: flights read and not taken are not dropped unasked.
    if (!prepareOnly && !reading_ && !flightsMayGo()) return;
    if (varioCombo_->currentIndex() < 0) selectInstrument(QString());
    progress_->setValue(0);
    fullRead_ = fullRead;
    const QString symbol = currentSymbol();
    const QString cls = classFromVarioSymbol(symbol);
    if (cls.isEmpty() || !DriverRegistry::instance().contains(cls)) {
        driver_.reset();
    } else {
        if (!driver_ || driver_->className() != cls || cls == QLatin1String("VARIOGPSDUMP")) {
            VarioPtr chosen;
            for (const VarioListEntry& e : entries_)
                if (e.symbol == symbol) chosen = e.driver;
            if (!chosen) chosen = DriverRegistry::instance().create(cls);
            if (driver_ && driver_ != chosen) {
                driver_->setCommDialog(nullptr);
                driver_->setCommControl(nullptr);
            }
            driver_ = chosen;
        }
        VS_TRACE(QStringLiteral("instrument"), symbol, cls, driver_->port());
        const QString kind = portKindFor(cls);
        if (!log_.device() || portKind_ != kind) {
            if (kind == QLatin1String("SERIAL")) closeDevice();
            else removeSerialDevice();
            log_.setDevice(nullptr);
            log_.setDevice(hooks_.makePort(kind, &log_));
            portKind_ = kind;
        }
        commdialog::showPortLine(portLabel_, portLineText(*driver_));
        driver_->setSerialDevice(log_.device());
        // The models of the external download program share a class: the caption names the model.
        if (auto* dump = dynamic_cast<VarioGpsDump*>(driver_.get())) dump->setName(varioCombo_->currentText());
        driver_->setCommControl(&log_);
        driver_->setCommDialog(this);
    }
    initVario();
    if (driver_ && !prepareOnly) driver_->setReadMode(fullRead);  // "Flüge" reads the flights
    exitBtn_->setFocus();
    if (reading_) {
        reading_ = false;
        return;
    }
    for (const RawFlightPtr& f : flights_) f->removeValidFile(false);
    flights_.clear();
    updateFlightList(nullptr);
    enableExit(false);
    const SerialPortPtr port = log_.device();
    if (port && !port->port().isEmpty()) closeDevice();
    noAnswerTimer_->stop();
    silenceTimer_->stop();
    // The read is work in hand: what the pilot chooses in this window or another while it
    // connects and reads (the external program's wait, a box it asks) is refused with the
    // program's note, never a second read begun inside this one.
    const WorkInHand work;
    reading_ = true;
    if (driver_ && !prepareOnly) {
        QString message;
        bool ok = false;
        bool plainMessage = false;  // no port was opened: no system error to add
        try {
            setCurrentItemNo(0);
            const QString portName = driver_->port();
            SerialParameters* p = driver_->serialParameters();
            setGlobalSerialMessageMode(p && p->serialMessageMode);
            if (p && port) {
                port->setTransmitBufferSize(static_cast<quint32>(p->transmitBufferSize));
                port->setReceiveBufferSize(static_cast<quint32>(p->receiveBufferSize));
            }
            const bool manuell = driver_->hasManuell();
            const auto openPort = [&]() {
                return port && port->open(portName, p, driver_->timeoutValueSet(),
                                          p ? std::optional<quint32>(static_cast<quint32>(p->dcbFlags)) : std::nullopt,
                                          manuell);
            };
            if (portKind_ == QLatin1String("DUMMY") || portName == QLatin1String("FILE")) {
                // Nothing is opened here, so the pilot learns what is missing from us: the
                // GPSDump program, its port, or the card or folder.
                const bool gpsDump = dynamic_cast<VarioGpsDump*>(driver_.get()) != nullptr;
                plainMessage = true;
                if (gpsDump && getGpsDumpExe().isEmpty()) {
                    message = pdbTxt1(kTextNoGpsDump, QDir::toNativeSeparators(programFolder()));
                } else if (gpsDump && portName.isEmpty()) {
                    message = pdbTxt(kTextNoPortFound);
                } else {
                    driver_->setReadMode(driver_->connected());
                    setConnected(driver_->connected());
                    if (connected_) {
                        if (fullRead) driver_->requestFlightMemory();
                        else driver_->requestDirect();
                        ok = true;
                    } else {
                        message = driver_->defaultProblemHintText();
                    }
                }
            } else if (portKind_ == QLatin1String("GARMINUSB")) {
                if (!openPort() || (!manuell && !port->setProtocol())) {
                    message = pdbTxt1(13225, portName);
                } else {
                    if (hooks_.ownerCloseEnabled) hooks_.ownerCloseEnabled(false);
                    port->enableEvents(driver_->eventMask());
                    if (!driver_->readMode()) driver_->setReadIgcMode(false);
                    setConnected(false);
                    driver_->requestInfo();
                    silenceTimer_->start();
                    ok = true;
                }
            } else {
                QString guide = driver_->defaultInfoText();
                const QString blank = QStringLiteral("\r\n\r\n");
                if (!driver_->defaultProblemHintText().isEmpty()) guide += blank + driver_->defaultProblemHintText();
                if (!driver_->defaultContinueText().isEmpty() && driver_->defaultContinueText() != driver_->defaultInfoText())
                    guide += blank + driver_->defaultContinueText();
                if (!driver_->defaultWptText().isEmpty()) guide += blank + driver_->defaultWptText();
                if (hooks_.ownerCloseEnabled) hooks_.ownerCloseEnabled(false);
                log_.setTextColor(-1);
                log_.setTextValue(guide);
                if (!openPort() || (!manuell && !port->setProtocol())) {
                    VS_TRACE(QStringLiteral("open error"), portName, port ? port->errorCode() : QString());
                    message = portName.isEmpty() ? pdbTxt(kTextNoPortFound) : pdbTxt1(13225, portName);
                    plainMessage = portName.isEmpty();  // nothing was opened: no system error to tell
                } else {
                    port->enableEvents(driver_->eventMask());
                    if (!driver_->readMode()) driver_->setReadIgcMode(false);
                    setConnected(false);
                    heard_ = false;
                    driver_->requestInfo();
                    // An instrument that sends on its own, started at the instrument, may
                    // rightly stay silent.
                    if (!manuell && !heard_) noAnswerTimer_->start();
                    silenceTimer_->start();
                    ok = true;
                }
            }
        } catch (const std::exception& e) {
            VS_TRACE(QStringLiteral("connect failed"), QString::fromLocal8Bit(e.what()));
        }
        if (ok) {
            saveConnectSettings();
        } else {
            // The driver stays chosen on a closed port; "Verbinden" can be pressed again.
            QString error = port ? port->errorText() : QString();
            if (error.isEmpty()) error = lastSystemError();
            // On a line of its own: a sentence.
            if (!error.isEmpty()) error[0] = error[0].toUpper();
            closeDevice();
            log_.setTextColor(commdialog::kRed);
            log_.setTextValue(plainMessage ? message : pdbTxt2(13226, message, error));
            begin(fullRead, true);
        }
    } else if (!driver_ && !prepareOnly) {
        showHint(pdbTxt(kTextChooseFirst), !automatic);
    }
    reading_ = false;
    updateStopButton();
}

void CommDialogWindow::beginIgcButton() {
    if (const auto config = currentConfig()) {
        const IgcHeaderValues h = igcHeader();
        config->igcPilot = h.pilot;
        config->igcWing = h.wing;
        config->igcOlcId = h.olcId;
        config->igcOlcClass = h.olcClass;
        config->igcArea = h.area;
        config->igcOlcContest = h.contest;
    }
    begin(true);
}

void CommDialogWindow::saveConnectSettings() {
    const QString code = commdialog::padCode(code_->text());
    code_->setText(code);
    const auto config = currentConfig();
    if (!config) return;
    config->vario = currentSymbol();
    config->igcCode = code;
    config->utcOffsetVario = utcOffset();
    config->utcOffsetModeVario = static_cast<qint16>(utcOffsetMode());
    config->igcCountryCode = countryCode();
    // The drivers name the files of this run with the code just typed.
    settingsChanged();
}

void CommDialogWindow::initVario() {
    von_->setEnabled(false);
    bis_->setEnabled(false);
    wptBtn_->setEnabled(false);
    flightsBtn_->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{pilot_, wing_, olcId_, olcClass_, area_, contest_})
        w->setEnabled(false);
    if (driver_) {
        driver_->initVario();
        flightsBtn_->setEnabled(driver_->generateIgc() && connected_);
        wptBtn_->setEnabled(driver_->wptEnabled() && connected_);
        for (QWidget* w : std::initializer_list<QWidget*>{pilot_, wing_, olcId_, olcClass_, area_, contest_})
            w->setEnabled(driver_->softwareIgc());
        von_->setEnabled(driver_->canFilterDate());
        bis_->setEnabled(driver_->canFilterDate());
        readDirect_->setVisible(!driver_->hasManuell() && !driver_->hasNoDirect());
    }
    updateCaption();
}

void CommDialogWindow::configButton() {
    // Without a driver yet, the chosen instrument's class gives one of its own, without a
    // port, so that its settings can be edited before the first connect.
    VarioPtr driver = driver_;
    if (!driver) {
        const QString cls = classFromVarioSymbol(currentSymbol());
        if (!cls.isEmpty() && DriverRegistry::instance().contains(cls)) driver = DriverRegistry::instance().create(cls);
        // A stand-in port gives it its settings (the saved ones, else its own), so that the
        // port can be chosen before the first connect.
        if (driver && portKindFor(driver->className()) == QLatin1String("SERIAL"))
            driver->setSerialDevice(std::make_shared<SerialDummy>());
    }
    if (driver && hooks_.editSerialParameters) {
        // Cards, folders and GPSDump are read without a port of ours.
        if (portKindFor(driver->className()) == QLatin1String("DUMMY")) {
            showHint(pdbTxt(commdialog::kTextNoPortSettings), false);
        } else {
            hooks_.editSerialParameters(*driver, this);
            // The port may have been chosen anew: the list, its port line and the next
            // connect take it.
            const QString symbol = currentSymbol();
            selectInstrument(symbol);
            QString chosenPort;
            for (const VarioListEntry& e : entries_)
                if (e.symbol == symbol && e.driver) {
                    chosenPort = e.driver->port();
                    if (driver_) driver_->setPort(chosenPort);
                }
            // A port chosen now ends the word that none was found; the guide to connecting
            // takes its place.
            if (!chosenPort.isEmpty() && log_.textValue() == pdbTxt(kTextNoPortFound)) {
                log_.setTextColor(-1);
                log_.setTextValue(driver->defaultInfoText());
            }
        }
    }
    updateCaption();
}

void CommDialogWindow::closeDevice() {
    noAnswerTimer_->stop();
    silenceTimer_->stop();
    if (log_.device()) log_.device()->close(this);
    updateStopButton();
}

void CommDialogWindow::instrumentSilent() {
    const SerialPortPtr port = log_.device();
    if (!driver_ || !driver_->readIgcMode() || !port || !port->isOpen()) return;
    // Bytes waiting are no silence: the instrument was quicker than the interface.
    if (port->receiverPending() > 0) {
        silenceTimer_->start();
        return;
    }
    driver_->stopReading(false, commdialog::kSilenceMs / 1000);
    updateStopButton();
}

void CommDialogWindow::updateStopButton() {
    const SerialPortPtr port = log_.device();
    stopBtn_->setVisible(driver_ && driver_->readIgcMode() && port && port->isOpen());
}

void CommDialogWindow::stopReadingButton() {
    if (driver_) driver_->stopReading(true, 0);
    updateStopButton();
}

void CommDialogWindow::noAnswer() {
    const SerialPortPtr port = log_.device();
    if (heard_ || connected_ || !driver_ || !port || port->port().isEmpty()) return;
    // The port stays open: a late answer still connects and replaces this text.
    log_.setTextColor(commdialog::kRed);
    log_.setTextValue(pdbTxt1(commdialog::kTextNoAnswer, port->port()));
}

void CommDialogWindow::removeSerialDevice() {
    closeDevice();
    log_.setDevice(nullptr);
    portKind_.clear();
}

void CommDialogWindow::setConnected(bool connected) {
    connected_ = connected;
    wptBtn_->setEnabled(false);
    flightsBtn_->setEnabled(false);
    if (connected) {
        wptBtn_->setEnabled(driver_ && driver_->wptEnabled());
        flightsBtn_->setEnabled(true);
    }
}

QString CommDialogWindow::makeIgcFromBRecords(const RawFlightPtr& flight) {
    if (!flight) return QStringLiteral("ERROR");
    const IgcBuildResult r =
        buildIgcFromBRecords(igcBuffer_, *flight, driver_ ? driver_->modelCaption() : QString(), igcHeader());
    return r.text;
}

void CommDialogWindow::setValidIgcName(const RawFlightPtr& flight, bool checkFolder) {
    if (!flight) return;
    QStringList taken;
    for (const RawFlightPtr& f : flights_) {
        const QString name = f->extFileName();
        if (f != flight && name.endsWith(QStringLiteral(".IGC"), Qt::CaseInsensitive)) taken += name.chopped(4);
    }
    const QString folder = checkFolder && rawFlightLogbook() ? rawFlightLogbook()->extDataDir() : QString();
    const QString name = freeIgcName(flight->flightDate(), commdialog::padCode(code_->text()), taken, folder);
    if (name.isEmpty()) return;
    flight->setExtFileName(name + QStringLiteral(".IGC"));
    const QString dir = rawFlightLogbook() ? rawFlightLogbook()->extDataDir() : QString();
    const QFileInfo file(QDir(dir).filePath(name + QStringLiteral(".IGC")));
    flight->setExtFileDate(!dir.isEmpty() && file.exists() ? file.lastModified().date() : QDate());
}

void CommDialogWindow::exitButton() {
    if (!wptMode_) {
        takeFlights();
        return;
    }
    const auto config = currentConfig();
    if (config && driver_) config->deviceInfoString = driver_->infoString();
    // Sending or clearing needs the instrument's answer first.
    if (driver_ && connected_) {
        if (hooks_.shiftPressed() || shift_) driver_->clearInstrument(this);
        else driver_->writeWaypoints(this);
    }
    setExitButtonShift(false);
    if (config) config->writeToFile();
}

bool CommDialogWindow::takeFlights() {
    if (!commitOrStay()) return false;
    finishDialog(QDialog::Accepted);
    return true;
}

bool CommDialogWindow::commitOrStay() {
    const auto config = currentConfig();
    if (config && driver_) config->deviceInfoString = driver_->infoString();
    if (config) {
        config->varioAutoCommit = autoCommit();
        config->varioAutoImport = autoImport();
    }
    closeDevice();
    const bool taken = commitFlights();
    if (config) config->writeToFile();
    if (!taken) {
        // The pilot called the import off: back to the flights, which nothing has taken, with
        // what the read said of them below.
        updateFlightList(nullptr);
        const QString nothing = pdbTxt(kTextNothingTaken);
        const QString said = report_.startsWith(nothing) ? report_.mid(nothing.size()).trimmed() : report_;
        log_.setTextColor(reportColour_);
        log_.setTextValue(nothing + (said.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + said));
        enableExit(true);
        return false;
    }
    return true;
}

bool CommDialogWindow::flightsMayGo() {
    const QList<RawFlightPtr> waiting = flightsNotTaken();
    if (waiting.isEmpty()) return true;
    QStringList lines;
    for (const RawFlightPtr& f : waiting) lines << questionLine(*f);
    const int answer = yesNoCancelBox(pdbTxt1(kTextReadEmptiesTheList, lines.join(QStringLiteral("\r\n"))),
                                      windowTitle(),
                                      {pdbTxt(kTextTakeThem), pdbTxt(kTextReadWithout), pdbTxt(kTextCancel)});
    if (answer == mb::kIdNo) return true;
    // Taken first, as the question says, and the read asked for follows; the window stays.
    if (answer != mb::kIdYes || !commitOrStay()) return false;
    if (!rawFlights_.isEmpty()) hooks_.takeRawFlights(std::exchange(rawFlights_, {}));
    return true;
}

bool CommDialogWindow::commitFlights() {
    QList<RawFlightPtr> out = flights_;
    for (int i = out.size() - 1; i >= 0; --i) {
        const RawFlightPtr& f = out[i];
        f->setUtcOffset(utcOffset());
        f->setUtcOffsetMode(utcOffsetMode());
        f->setCountryCode(countryCode());
        if (f->displayRed()) {
            out.removeAt(i);
            continue;
        }
        if (!f->trackPoints().isEmpty()) {
            QString records;
            for (const GarminTrackPointPtr& p : f->trackPoints())
                if (p) records += bRecordFromTrackPoint(*p);
            igcBuffer_ = records;
            f->setIgcBuffer(makeIgcFromBRecords(f));
            f->clearTrackPoints();
            // A track without one valid point gives no file: the flight is not taken.
            if (f->igcBuffer() == QLatin1String("ERROR")) out.removeAt(i);
        }
    }
    if (driver_ && driver_->needsValidFile()) {
        QList<RawFlightPtr> withFiles;
        for (const RawFlightPtr& f : out)
            if (f->wantsValidFile() || f->hasValidFile()) withFiles.append(f);
        if (!withFiles.isEmpty() && hooks_.importIgcs && !hooks_.importIgcs(withFiles, autoImport())) return false;
        // The list held flights, none of them can be taken: said, as the import says it.
        if (withFiles.isEmpty() && !flights_.isEmpty())
            zulMessageBox(pdbTxt(kTextNoneImported) + QStringLiteral("\r\n\r\n") + pdbTxt(kTextNoneTaken),
                          pdbTxt(kTextImportCaption));
        out.clear();
    }
    rawFlights_ = out;
    return true;
}

void CommDialogWindow::registerTimer(int seconds, bool oneShot) {
    unregisterTimer();
    if (driver_) driver_->debOut({QStringLiteral("registerTimer"), seconds, oneShot});
    timerOnce_ = oneShot;
    requestTimer_.start(std::max(1, seconds) * 1000);
}

void CommDialogWindow::unregisterTimer() {
    if (driver_) driver_->debOut({QStringLiteral("unregisterTimer")});
    requestTimer_.stop();
}

void CommDialogWindow::timer() {
    if (driver_ && driver_->timerActive()) driver_->requestTimeoutAction();
    if (timerOnce_) unregisterTimer();
}

void CommDialogWindow::repaintNow() { repaint(); }

void CommDialogWindow::portVanished() {
    // The request in flight will never be answered: stop waiting, close the port, and let
    // the pilot commit what was read before.
    if (driver_) driver_->stopRequestTimer(this);
    unregisterTimer();
    const SerialPortPtr port = log_.device();
    // The port's own account names it; a port that says nothing no longer answers at all.
    const QString error = port && !port->errorText().isEmpty() ? port->errorText() : pdbTxt(kTextDeviceGone);
    closeDevice();
    setConnected(false);
    log_.setTextColor(commdialog::kRed);
    log_.setTextValue(pdbTxt1(13230, error));
    enableExit(true);
}

}  // namespace vs
