// The main window's menu bar and toolbar: seven menus, six submenus, 62 commands and one
// line per available language.

#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_text_builder.h"

namespace vs {

QString MenuDefinitions::mainMenu() const {
    using B = MenuTextBuilder;
    B b;
    b.title(0, B::t(40310))
        .item(1, B::t(40311), "New", {}, {}, "1;bmpNeu;1", B::t(40312))
        .item(1, B::t(40313), "Open", {}, {}, "1;bmpOpen;2", B::t(40314))
        .item(1, B::t(40315), "SaveForced", "CHANGE", {}, "1;bmpSave;3", B::t(40316))
        .item(1, B::t(40317), "SaveAs")
        .item(1, B::t(40318), "Delete")
        .item(1, B::t(40319), "SetLogbuchClass")
        .separator(1)
        .item(1, B::m(40320), "Print", {}, {}, "1;bmpPrint;6", B::t(40321))
        .separator(1)
        .title(1, B::m(40322))
        .title(2, B::t(40323))
        .item(3, B::m(40324), "ImportIGCs")
        .item(3, B::m(40325), "ImportIGCsByURL")
        .item(3, B::t(40326), "ImportGPX")
        .title(2, B::m(40327))
        .item(3, B::m(40328), "ImportFLG")
        .item(3, B::m(40329), "ImportFlyChartTxt")
        .item(3, B::m(40330), "ImportRolXTxt")
        .title(1, B::m(40331))
        .item(2, B::t(40332), "ExportAsKML")
        .item(2, B::t(40333), "ExportAsCSV")
        .item(2, B::t(40334), "ExportAsIGCZIP")
        .item(2, B::t(40391), "ExportToSkyTraxx3")
        .separator(2)
        .item(2, B::t(40335), "ExportAs")
        .item(2, B::t(40336), "ExportAsZIP")
        .item(1, B::m(40337), "Sync", {}, {}, "1;bmpSaveas;4", B::t(40338))
        .item(1, B::m(40339), "RemoveOrphandedIGCs")
        .separator(1)
        .title(1, B::t(40340))
        .item(2, B::t(40341), "Setup", {}, {}, "1;bmpSetup;16", B::t(98008))
        .item(2, B::t(40342), "SetupThermikErmittlung")
        .item(2, B::t(40343), "SetupOverlays", {}, {}, "1;bmpAdd;17", B::t(98009))
        .separator(1)
        .item(1, B::t(40344), "SaveLayout")
        .item(1, B::t(40345), "RestoreLayout")
        .item(1, B::t(40346), "CloseRestorableSubWindows")
        .item(1, B::t(40347), "ResetPersistentBoxes")
        .separator(1)
        .item(1, B::m(40348), "Close")
        .separator(1)
        .raw(getLanguageBlock(18, QStringLiteral("   ")));

    b.title(0, B::t(40349))
        .item(1, B::t(40350), "pshFlugNeu")
        .item(1, B::t(40351), "pshFlugLoeschen")
        .separator(1)
        .item(1, B::t(40352), "pshFlugAusschneiden")
        .item(1, B::t(40353), "pshFlugKopieren")
        .item(1, B::t(40354), "pshFlugEinfuegen")
        .separator(1)
        .item(1, B::t(40355), "pshShowMap", {}, {}, "1;bmpMap;8", B::t(40390))
        .item(1, B::t(40356), "StartKML")
        .item(1, B::t(40636), "pshROZuriziz", {}, {}, "1;bmpFAI;10", B::t(40637))
        .item(1, B::t(40357), "ShowSitesInGoogleEarth");

    b.title(0, B::t(40358)).item(1, B::t(40359), "ReadDevice", {}, {}, "1;bmpVario;12", B::t(40360));

    b.title(0, B::t(40361))
        .item(1, B::t(40362), "EditLocations", "GOOGLEMAPS", {}, "1;bmpGEO;9", B::t(40363))
        .separator(1)
        .item(1, B::t(40364), "RefreshLocationData")
        .item(1, B::t(40365), "RefreshLocationDataForced")
        .item(1, B::t(40366), "RefreshLocationDataFromFlight");

    b.title(0, "OLC")
        .item(1, B::t(40367), "OptimizeAll", {}, {}, "1;bmpXC;13", B::t(40367))
        .item(1, B::t(40368), "RecalcPointsAll")
        .item(1, B::t(11013), "TestAirspaces")
        .item(1, B::t(40369), "UploadAll", {}, {}, "1;bmpOLC;14", B::t(40370))
        .separator(1)
        .item(1, B::t(40371), "SetupOLC");

    b.title(0, B::t(40372))
        .item(1, B::t(40373), "ReReadAllIGCRawData")
        .item(1, B::t(98010), "getEditableIGCstringsFromBackup")
        .item(1, B::t(40374), "AllKMLfromIGC")
        .item(1, B::t(40375), "RemoveAllIGCRawData")
        .separator(1)
        .item(1, B::t(40376), "ResetBrowserLayout")
        .separator(1)
        .title(1, B::t(40377))
        .item(2, B::t(98011), "showCOM")
        .item(2, B::t(40381), "ReceiverTest")
        .item(2, B::t(40378), "ReorganizeExtFiles")
        .item(2, B::t(40379), "ClearLogs")
        .item(2, B::t(40380), "InstallOnUSB");

    b.title(0, "?")
        .item(1, B::t(40382), "About")
        .item(1, B::t(40383), "Help")
        .item(1, B::t(40384), "ShowSysInfo")
        .separator(1)
        .item(1, B::t(40385), "CheckForOnlineUpdate")
        .separator(1)
        .item(1, B::t(40387), "Support");
    return b.text();
}

}  // namespace vs
