#include "ui/menus/pictures.h"

#include <QHash>

#include "ui/menus/menu_definitions.h"

static void initPictureResources() {
    Q_INIT_RESOURCE(pictures_bitmaps);
    Q_INIT_RESOURCE(pictures_icons);
}

namespace vs {

namespace {
constexpr QSize k16(16, 16);
}  // namespace

const QList<PictureClass>& bitmapClasses() {
    static const QList<PictureClass> list{
        {"bmpVario1", k16}, {"bmpPCgraph1", k16}, {"bmpNoPlot", k16}, {"bmpVario2", k16},
        {"bmpEarth", k16}, {"bmpWhite", k16}, {"bmpIGC", k16}, {"bmpNone", QSize(1, 1)},
        {"bmpOpen", k16}, {"bmpSave", k16}, {"bmpPrint", k16}, {"bmpPlot1", k16},
        {"bmpPlot2", k16}, {"bmpPlot3", k16}, {"bmpPlot", k16}, {"bmpGEO", k16},
        {"bmpGEOindirekt", k16}, {"bmpIGCChecked", k16}, {"bmpAutoChecked", k16},
        {"bmpCheckbox", k16}, {"bmpFLD", k16}, {"bmpFST", k16}, {"bmpFAI", k16},
        {"bmpOnline", k16}, {"bmpOffline", k16}, {"bmpXC", k16}, {"bmpOLC", k16},
        {"bmpPlotMan", k16}, {"bmpPlot1man", k16}, {"bmpPlot2man", k16}, {"bmpPlot3man", k16},
        {"bmpClimbSink", QSize(8, 16)}, {"bmpPhoto", k16}, {"bmpPhotoLight", k16},
        {"bmpPhotoPlus", k16}, {"bmpTray", k16}, {"bmpEdit", k16}, {"bmpGet", k16},
        {"bmpSortFromLocation", k16}, {"bmpAirspaceFilter", k16}, {"bmpAirspaceFilterNone", k16},
        {"bmpAirspaceFilterConfig", k16}, {"bmpSortN", k16}, {"bmpSortO", k16},
        {"bmpSortSO", k16}, {"bmpSortNO", k16}, {"bmpSortS", k16}, {"bmpSortSW", k16},
        {"bmpSortW", k16}, {"bmpSortNW", k16}, {"bmpNeu", k16}, {"bmpToggle", k16},
        {"bmpSaveAll", k16}, {"bmpLandToggle", k16}, {"bmpAirspaceFilterToggle", k16},
        {"bmpOpenRt", k16}, {"bmpNeuRt", k16}, {"bmpSaveRt", k16}, {"bmpXAxis", k16},
        {"bmpGlaettung", k16}, {"bmpYAxis", k16}, {"bmpShowWindow", k16},
        {"bmpShowWindowAdditive", k16}, {"bmpMap", k16}, {"bmpNext", k16}, {"bmpPrev", k16},
        {"bmpView", k16}, {"bmpSetup", k16}, {"bmpAdd", k16}, {"bmpSortOff", k16},
        {"bmpTandem", k16}, {"bmpWF", k16}, {"bmpBlack", k16}, {"bmp12Select", QSize(14, 14)},
        {"bmp12Airspace", QSize(14, 14)}, {"bmp12Route", QSize(14, 14)},
        {"bmpNeu_32", QSize(32, 32)}, {"bmpFavorite", k16}, {"bmpFavoriteOff", k16},
        {"bmp64DropBox", QSize(64, 64)}, {"bmp64USB", QSize(64, 64)},
        {"bmp64FolderVSR", QSize(64, 64)}, {"bmpArrowRight", k16}, {"bmpArrowLeft", k16},
        {"bmpArrowNone", k16}, {"bmpProgram", k16}, {"bmpSaveAs", k16},
        {"bmpDeleteLocal", k16}, {"bmpDeleteRemote", k16}, {"bmpDeleteAll", k16},
        {"bmpLocationFilterAll", k16}, {"bmpLocationFilterNone", k16},
        {"bmpLocationFilterMap", k16}, {"bmpLocationFilterFlight", k16}, {"bmpKreuz", k16},
        {"bmpOK", k16}, {"bmpVideo", k16}, {"bmpSaveWaypoint", k16}, {"bmpSaveAirspaces", k16},
        {"bmpSaveAllAirspaces", k16}, {"bmpSaveAllWaypoint", k16}, {"bmpKreuz2", k16},
    };
    return list;
}

const QList<PictureClass>& flagClasses() {
    static const QList<PictureClass> list{{"bmpFlagEng", k16}, {"bmpFlagFra", k16}, {"bmpFlagGer", k16}};
    return list;
}

const QList<PictureClass>& iconClasses() {
    static const QList<PictureClass> list = [] {
        QList<PictureClass> l;
        for (const char* name :
             {"icoLED10green", "icoLED10red", "icoLED10greenred", "icoLED10redgreen", "icoOnline",
              "icoOffline", "icoNoPing", "icoThermals", "icoThermalsOff", "icoOwnMaps", "icoNoOwnMaps",
              "icoMagnetic", "icoNoMagnetic", "icoDownload", "icoNoDownload", "icoNoIcon"})
            l.append({name, QSize(10, 10)});
        for (const char* name : {"icoVSR32", "icoVSR32grey", "icoVSR32eng"}) l.append({name, QSize(32, 32)});
        return l;
    }();
    return list;
}

QIcon commandIcon(const QString& bitmapName, const QPixmap& own) {
    static const QHash<QString, QString> themed{
        {QStringLiteral("BMPNEU"), QStringLiteral("document-new")},
        {QStringLiteral("BMPOPEN"), QStringLiteral("document-open")},
        {QStringLiteral("BMPSAVE"), QStringLiteral("document-save")},
        {QStringLiteral("BMPPRINT"), QStringLiteral("document-print")},
        {QStringLiteral("BMPSETUP"), QStringLiteral("preferences-system")},
        {QStringLiteral("BMPADD"), QStringLiteral("list-add")},
        {QStringLiteral("BMPKREUZ"), QStringLiteral("edit-delete")},
    };
    const QString theme = themed.value(bitmapName.toUpper());
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme)) return QIcon::fromTheme(theme);
    return own.isNull() ? QIcon() : QIcon(own);
}

void installMenuResources() {
    initPictureResources();
    publishTimeZones();
}

}  // namespace vs
