#include "instruments/drivers/vario.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/transport/instrument_clock.h"
#include "instruments/transport/instrument_trace.h"
#include "places/location.h"

namespace vs {

namespace {
// ", waypoints can be sent"
constexpr int kTextWaypointsCanBeSent = 97612;
}  // namespace

DriverSettings& driverSettings() {
    static DriverSettings settings;
    return settings;
}

UploadPlace::~UploadPlace() = default;

QString UploadPlace::waypointNameLongNorm() const {
    Location place;
    place.name = name();
    place.area = area();
    return place.waypointNameLongNorm();
}
UploadPlaceList::~UploadPlaceList() = default;
UploadListAdapter::~UploadListAdapter() = default;
CommProgressBar::~CommProgressBar() = default;
CommMainListBox::~CommMainListBox() = default;
CommDialog::~CommDialog() = default;

PortEventReceiver* CommDialog::currentReceiver() { return vario(); }

double firmwareTextAsNum(const QString& firmware) {
    QString kept;
    bool dot = false;
    for (QChar c : firmware) {
        if (c == QLatin1Char(',')) c = QLatin1Char('.');
        if (c == QLatin1Char('.')) {
            if (!dot) kept += c;
            dot = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9') break;
        kept += c;
    }
    return kept.toDouble();
}

Vario::Vario(bool useDefaultSettings) : lDefaultSerialParameters_(useDefaultSettings) {}

Vario::~Vario() = default;

QString Vario::configFileName() const { return serialParametersFileName(className()); }

SerialPortPtr Vario::setSerialDevice(SerialPortPtr port) {
    VS_SCOPE("VARIO:SERIALDEVICE");
    oSerialDevice_ = std::move(port);
    if (!oSerialDevice_) return oSerialDevice_;
    oTimeoutValueSet_ = std::make_unique<TimeoutValueSet>();
    lSavedConfig_ = false;
    const QString file = configFileName();
    SerialParametersPtr loaded;
    if (!lDefaultSerialParameters_ && QFileInfo::exists(file)) loaded = loadSerialParametersFile(file);
    if (loaded) {
        oSerialParameters_ = loaded;
        lSavedConfig_ = true;
    } else {
        oSerialParameters_ = SerialParameters::create();
        setupSerialParameters();
    }
    setTimeoutValues();
    initVario();
    setReadMode(false);
    return oSerialDevice_;
}

void Vario::setupSerialParameters() {
    if (oSerialParameters_) oSerialParameters_->reset();
}

void Vario::setTimeoutValues() {
    if (!oSerialParameters_ || !oTimeoutValueSet_) return;
    const SerialParameters& p = *oSerialParameters_;
    oTimeoutValueSet_->readIntervalTimeout = static_cast<quint32>(p.readIntervalTimeout);
    oTimeoutValueSet_->readTimeoutMultiplier = static_cast<quint32>(p.readTimeoutMultiplier);
    oTimeoutValueSet_->readTimeoutConstant = static_cast<quint32>(p.readTimeoutConstant);
    oTimeoutValueSet_->writeTimeoutMultiplier = static_cast<quint32>(p.writeTimeoutMultiplier);
    oTimeoutValueSet_->writeTimeoutConstant = static_cast<quint32>(p.writeTimeoutConstant);
}

void Vario::destroy() {
    oTimeoutValueSet_.reset();
    oSerialDevice_.reset();
    oSerialParameters_.reset();
    oCommControl_ = nullptr;
    oCommDialog_ = nullptr;
}

bool Vario::setReceiveMode(bool on) {
    if (instrumentTrace().serialComm)
        emitTraceLine(on ? QStringLiteral("RECEIVEMODE ON") : QStringLiteral("ReceiveMode off"));
    return lReceiveMode_ = on;
}

double Vario::firmwareAsNum() const { return firmwareTextAsNum(firmware()); }

QString Vario::setSymRequest(const QString& symbol) {
    debOut({symbol + QStringLiteral(" <- ") + procNameInfo(1, 5)});
    return symRequest_ = symbol.toUpper();
}

QString Vario::locationListName() {
    if (oCommDialog_) {
        if (UploadPlaceList* list = oCommDialog_->locationList()) cLocationListName_ = list->name();
    }
    return cLocationListName_;
}

QString Vario::defaultInfoText() const { return pdbTxt1(14400, modelCaption()); }

QString Vario::comNameMask() const {
    QString mask = QStringLiteral("PROLIFIC");
    const QString extra = driverSettings().additionalPortNamesProlific.trimmed();
    if (!extra.isEmpty()) mask += QLatin1Char(';') + extra;
    return mask;
}

void Vario::readDataSet(quint16) {}

void Vario::requestInfo(const RawFlightPtr& flight) {
    VS_SCOPE("VARIO:REQUESTINFO");
    setReceiveMode(true);
    const bool trace = instrumentTrace().serialComm;
    if (flight) {
        if (trace) emitTraceLine(QStringLiteral("req single flight - ") + procNameInfo(1, 5));
        requestSingleFlight(flight);
    } else if (readMode()) {
        if (trace) emitTraceLine(QStringLiteral("req memory - ") + procNameInfo(1, 5));
        requestFlightMemory();
    } else {
        if (trace) emitTraceLine(QStringLiteral("req serial - ") + procNameInfo(1, 5));
        requestDeviceInfo();
    }
}

// ---- receive buffer --------------------------------------------------------------------

QByteArray Vario::buffer() const { return oCommControl_ ? oCommControl_->buffer() : QByteArray(); }

void Vario::addToBuffer(const QByteArray& bytes) {
    if (oCommControl_) oCommControl_->appendToBuffer(bytes);
}

void Vario::clearBuffer() {
    if (oCommControl_) oCommControl_->setBuffer(QByteArray());
}

void Vario::completePendingReads() {
    if (!oSerialDevice_) return;
    QElapsedTimer timer;
    timer.start();
    int taken = 0;
    QByteArray bytes;
    while (taken < kMaxDrainBytes && timer.elapsed() < kMaxDrainMs && oSerialDevice_->receiverPending() > 0) {
        const QByteArray one = oSerialDevice_->read(1);
        if (one.isEmpty()) break;
        bytes += one;
        ++taken;
    }
    addToBuffer(bytes);
}

void Vario::resetBufferComplete() {
    clearBuffer();
    drainPort();
}

void Vario::drainPort() {
    if (!oSerialDevice_) return;
    oSerialDevice_->flush();
    QElapsedTimer timer;
    timer.start();
    int dropped = 0;
    while (dropped < kMaxDrainBytes && timer.elapsed() < kMaxDrainMs && oSerialDevice_->receiverPending() > 0) {
        if (oSerialDevice_->read(1).isEmpty()) break;
        ++dropped;
    }
}

bool Vario::sendString(const QByteArray& text) {
    if (!oSerialDevice_) return false;
    return oSerialDevice_->write(text) == text.size();
}

bool Vario::closeDevice() {
    if (!oSerialDevice_) return false;
    resetBufferComplete();
    return oSerialDevice_->close();
}

void Vario::setCommControlText(const QString& text, int colour) {
    readOver_ = {};
    if (!oCommControl_) return;
    if (colour >= 0) oCommControl_->setTextColor(colour);
    oCommControl_->setTextValue(text);
}

void Vario::tellReadOver(const QString& problems, const std::function<QString()>& count, int colour) {
    if (!count) return;
    setCommControlText(problems + count(), colour);
    readOver_ = {problems, count, colour};
}

void Vario::flightDeleted() {
    if (!readOver_.count) return;
    const ReadOver told = readOver_;
    tellReadOver(told.problems, told.count, told.colour);
}

int Vario::flightsListed() const {
    if (!oCommDialog_) return 0;
    const QList<RawFlightPtr>& flights = oCommDialog_->flights();
    return static_cast<int>(std::count_if(flights.cbegin(), flights.cend(), [](const RawFlightPtr& f) { return f && !f->displayRed(); }));
}

// ---- request timer -----------------------------------------------------------------------

void Vario::startRequestTimer(CommDialog* window, int seconds) {
    lTimerActive_ = true;
    if (window) window->registerTimer(seconds, true);
}

void Vario::stopRequestTimer(CommDialog* window) {
    lTimerActive_ = false;
    if (window) window->unregisterTimer();
}

// ---- date filter and identity ----------------------------------------------------------------

bool Vario::dateValid(const QDate& date) const {
    if (!canFilterDate() || !oCommDialog_) return true;
    const QDate bis = oCommDialog_->bis();
    if (!bis.isValid()) return true;
    return date >= oCommDialog_->von() && date <= bis;
}

QString Vario::filterDateText() const {
    if (!canFilterDate() || !oCommDialog_) return {};
    const auto text = [](const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); };
    return pdbTxt(14425) + QLatin1Char(' ') + text(oCommDialog_->von()) + QLatin1Char('-') +
           text(oCommDialog_->bis()) + QLatin1Char(' ');
}

QString Vario::guiInfoString() const {
    const auto label = [](int number) {
        return pdbTxt(number).leftJustified(10, QLatin1Char(' '), true) + QStringLiteral("= ");
    };
    QStringList lines;
    lines << label(14410) + model();
    if (!owner().trimmed().isEmpty()) lines << label(14412) + owner();
    if (serial() != 0) lines << label(14413) + QString::number(serial());
    lines << label(14411) + firmware() + QStringLiteral(" (") + QString::number(firmwareAsNum()) + QStringLiteral(")");
    return lines.join(QStringLiteral("\r\n"));
}

QString Vario::guiInfoStringWithWaypoints() const {
    return guiInfoString() + (wptEnabled() ? pdbTxt(kTextWaypointsCanBeSent) : QString());
}

QString Vario::infoString() const {
    const auto line = [](const QString& label, const QString& value) {
        return label.leftJustified(11, QLatin1Char(' '), true) + QStringLiteral("= ") + value + QStringLiteral("\r\n");
    };
    QString s = line(pdbTxt(14408), modelCaption()) + line(pdbTxt(14409), interfaceVersion()) +
                line(pdbTxt(14410), model()) + line(pdbTxt(14411), firmware());
    if (oSerialDevice_) {
        s += line(QStringLiteral("COM-Port"), oSerialDevice_->port());
        s += line(QStringLiteral("COM-Interf."), oSerialDevice_->version());
    }
    return s;
}

Vario& Vario::debOut(const QVariantList& values) {
    if (instrumentTrace().allVarios && !values.isEmpty()) safeDebOut32(values.mid(0, 8));
    return *this;
}

}  // namespace vs
