#include "dialogs/settings/statistics_window.h"

#include <QEvent>
#include <QHideEvent>
#include <QVBoxLayout>

#include "dialogs/settings/bar_chart.h"
#include "foundation/named_globals.h"
#include "foundation/process.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "logbook/statistic_presets.h"
#include "ui/dialog_group.h"
#include "ui/geometry.h"
#include "ui/window_manager.h"
#include "windows/flightlist/flight_browser.h"
#include "windows/flightlist/list_filters.h"
#include "windows/flightlist/list_statistics.h"

namespace vs {

namespace {

QString placementName(bool totals, const char* what) {
    return QLatin1String(totals ? "DLGTOTALMODAL" : "DLGSTATMODAL") + QLatin1String(what);
}

}  // namespace

DlgStatModal::DlgStatModal(QWidget* owner, const QString& symName)
    : DlgDialogWindow(owner, false), symName_(symName.toUpper()) {
    chart_ = new BarChart(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chart_);
    setMinimumSize(minSize());
    following_.setSingleShot(true);
    following_.setInterval(0);
    connect(&following_, &QTimer::timeout, this, &DlgStatModal::followList);
}

DlgStatModal::~DlgStatModal() {
    if (!filedName_.isEmpty() && getGlobal(filedName_).value<QObject*>() == this) killGlobal(filedName_);
}

QSize DlgStatModal::minSize() const {
    // The totals list some thirty rows.
    return totals_ ? QSize(440, 560) : QSize(360, 260);
}

void DlgStatModal::setSource(FlightBrowser* browser) {
    if (source_ == browser) return;
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = browser;
    if (!source_) return;
    const auto follow = [this] { following_.start(); };
    connect(source_, &FlightBrowser::reset, this, follow);
    connect(source_, &FlightBrowser::rowsChanged, this, follow);
    // A list made anew (a language switch, new settings) has rows of its own.
    follow();
}

FlightBrowser* DlgStatModal::source() const {
    return source_;
}

void DlgStatModal::setTotalMode() {
    totals_ = false;
}

void DlgStatModal::calc() {
    if (!source_) return;
    if (totals_)
        source_->setTotalsGroupBox(*chart_, filter_, false);
    else
        source_->setGraphGroupBox(*chart_, filter_, statistic_, grouping(), 0);
}

void DlgStatModal::setStatMode(int statisticNumber, const QString& grouping) {
    takeTitleTail();
    statistic_ = std::max(1, statisticNumber);
    setPeriod(grouping);
    retitle();
    if (!totals_) calc();
}

QString DlgStatModal::grouping() const {
    const QList<int>& named = namedStatisticPresetTexts();
    if (preset_ >= 0 && preset_ < named.size()) return properPdbTxt(named.at(preset_));
    if (year_ > 0) return monthsOfYearPreset(year_);
    return periodText_;
}

namespace {

// The year of "Month (2024)" in a language whose word for month is given; 0 for another word.
int statisticYearOf(const QString& word, const QString& month) {
    const QString head = month + QStringLiteral(" (");
    if (month.isEmpty() || !word.startsWith(head, Qt::CaseInsensitive) || !word.endsWith(QLatin1Char(')'))) return 0;
    bool ok = false;
    const int year = word.mid(head.size(), word.size() - head.size() - 1).toInt(&ok);
    return ok && year > 0 && year <= 9999 ? year : 0;
}

}  // namespace

void DlgStatModal::setPeriod(const QString& word) {
    preset_ = -1;
    year_ = 0;
    periodText_ = word;
    const QString given = word.trimmed();
    const QList<int>& named = namedStatisticPresetTexts();
    const auto matches = [&](const TextTable& texts) {
        for (int i = 0; i < named.size(); ++i)
            if (given.compare(texts.value(named.at(i)).trimmed(), Qt::CaseInsensitive) == 0) {
                preset_ = i;
                return true;
            }
        year_ = statisticYearOf(given, texts.value(10046));
        return year_ > 0;
    };
    if (given.isEmpty() || matches(currentTexts())) return;
    for (const char* language : {"GER", "ENG", "FRA"}) {
        TextTable texts;
        if (texts.load(textTablePath(QLatin1String(language))) && matches(texts)) return;
    }
}

void DlgStatModal::takeTitleTail() {
    // The editor's title: "<statistic> over <period>; of <n>[/<all>] flights[; <filter>]".
    const QString title = windowTitle();
    const QString of = QStringLiteral("; ") + pdbTxt(10060) + QLatin1Char(' ');
    const QString flights = QLatin1Char(' ') + pdbTxt(18480);
    const qsizetype at = title.indexOf(of);
    const qsizetype end = at >= 0 ? title.indexOf(flights, at + of.size()) : -1;
    // A title of another form (given before the switch to this language) keeps its parts.
    if (at < 0 || end < 0) return;
    counted_ = title.mid(at + of.size(), end - at - of.size());
    filterTail_ = title.mid(end + flights.size());
    titled_ = true;
}

void DlgStatModal::takeListFigures() {
    if (!source_) return;
    // As the editor's statistics name them: the rows shown, and with a filter the logbook's
    // flights and the filter in the status bar's words (its expression where it has none).
    const QString expression = source_->filter().text();
    counted_ = QString::number(source_->visibleCount());
    filterTail_.clear();
    if (expression.isEmpty()) return;
    const LogbuchPtr logbook = mainLogbuch();
    counted_ += QLatin1Char('/') + QString::number(logbook ? logbook->count() : 0);
    const QString caption = currentFilterCaption();
    filterTail_ = QStringLiteral("; ") + (caption.isEmpty() ? expression : caption);
}

void DlgStatModal::followList() {
    if (source_) filter_ = source_->filter();
    retitle();
    calc();
}

void DlgStatModal::retitle() {
    takeListFigures();
    // The totals window shows no statistic over a period: its title says what it counts.
    if (totals_) {
        setWindowTitle(titled_ ? pdbTxt1(99500, counted_) + filterTail_ : pdbTxt(94024));
        return;
    }
    if (!titled_) return;
    const QList<StatisticDefinition> definitions = statisticDefinitions();
    const QString kind = statistic_ <= definitions.size() ? definitions.at(statistic_ - 1).caption : QString();
    setWindowTitle(kind + QLatin1Char(' ') + pdbTxt(10020) + QLatin1Char(' ') + grouping() + QStringLiteral("; ") +
                   pdbTxt(10060) + QLatin1Char(' ') + counted_ + QLatin1Char(' ') + pdbTxt(18480) + filterTail_);
}

void DlgStatModal::changeEvent(QEvent* event) {
    DlgDialogWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

std::optional<QRect> DlgStatModal::rememberedFrame() const {
    const QVariant origin = getGlobal(placementName(totals_, "ORIGIN"));
    const QSize size = getGlobal(placementName(totals_, "SIZE")).toSize();
    if (origin.typeId() != QMetaType::QPoint || size.isEmpty()) return std::nullopt;
    return fromYUp(origin.toPoint(), size, canvasHeightOf(this));
}

bool DlgStatModal::rememberedOverAnotherMainWindow(const QRect& mainFrame) const {
    const std::optional<QRect> last = rememberedFrame();
    const QVariant then = getGlobal(placementName(totals_, "MAINFRAME"));
    return last && then.typeId() == QMetaType::QRect && then.toRect() != mainFrame && last->intersects(mainFrame);
}

void DlgStatModal::hideEvent(QHideEvent* event) {
    // Closed by the pilot, the program or Escape; not minimised (the window system's hide).
    if (!event->spontaneous() && !isMinimized() && !isMaximized()) {
        addGlobal(placementName(totals_, "ORIGIN"), QVariant(yUpGeometry(this).origin()));
        addGlobal(placementName(totals_, "SIZE"), QVariant(outerSize(this)));
        // The main window as it was: a place kept beside or over it may no longer suit it.
        addGlobal(placementName(totals_, "MAINFRAME"),
                  parentWidget() ? QVariant(frameRect(parentWidget()->window())) : QVariant());
    }
    DlgDialogWindow::hideEvent(event);
}

void DlgStatModal::retranslate() {
    retitle();
    calc();
}

QVariantList DlgStatModal::saveParams() const {
    return {statistic_, grouping(), preset_, year_};
}

void DlgStatModal::restoreParams(const QVariantList& params) {
    // The settings file may hold anything here: a statistic that is not a number keeps the
    // one the window opened with.
    takeTitleTail();
    bool ok = false;
    const int number = params.value(0).toInt(&ok);
    if (ok) statistic_ = std::max(1, number);
    // Layouts of older versions hold the period's word alone, in the language they were
    // saved in.
    setPeriod(params.size() > 1 ? params.at(1).toString() : grouping());
    bool presetOk = false;
    bool yearOk = false;
    const int preset = params.value(2).toInt(&presetOk);
    const int year = params.value(3).toInt(&yearOk);
    if (presetOk && preset >= 0 && preset < namedStatisticPresetTexts().size()) {
        preset_ = preset;
        year_ = 0;
    } else if (yearOk && year > 0 && year <= 9999) {
        preset_ = -1;
        year_ = year;
    }
    retitle();
    if (!totals_) calc();
}

void DlgStatModal::updateSymName() {
    WindowManager* manager = windowManager();
    const QString base = symName_.isEmpty() ? registryClassName(this) : symName_;
    QString name = base;
    if (manager) {
        DialogGroup& group = manager->dialogGroup();
        for (int n = 2; group.getWindow(name) && group.getWindow(name) != this; ++n)
            name = base + QString::number(n);
        group.updateWindow(name, this);
    }
    if (!filedName_.isEmpty() && filedName_ != name && getGlobal(filedName_).value<QObject*>() == this)
        killGlobal(filedName_);
    addGlobal(name, static_cast<QObject*>(this));
    filedName_ = name;
}

DlgTotalModal::DlgTotalModal(QWidget* owner, const QString& symName)
    : DlgStatModal(owner, symName) {
    totals_ = true;
    setMinimumSize(minSize());
}

void DlgTotalModal::setTotalMode() {
    totals_ = true;
}

}  // namespace vs
