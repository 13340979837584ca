// The context menus of lists and dialogs. Each text starts with the title of the one
// submenu that holds all entries; shown as a popup, the menu shows that submenu.

#include "ui/menus/menu_definitions.h"
#include "ui/menus/menu_text_builder.h"

namespace vs {

namespace {
using B = MenuTextBuilder;

// The eight compass sort entries, texts 40271 to 40278.
void compassSorts(B& b, int level) {
    static const char* const events[] = {"SortFromLocationN",  "SortFromLocationNE", "SortFromLocationE",
                                         "SortFromLocationSE", "SortFromLocationS",  "SortFromLocationSW",
                                         "SortFromLocationW",  "SortFromLocationNW"};
    for (int k = 0; k < 8; ++k) b.item(level, B::t(40271 + k), events[k]);
}
}  // namespace

QString MenuDefinitions::flightListMenu() const {
    B b;
    b.title(0, B::t(40470))
        .item(1, B::t(40471), "pshMark", {}, "CONTROL;A")
        .separator(1)
        .item(1, B::t(40472), "pshFlugNeu", {}, "F;VK_INS")
        .item(1, B::t(40473), "pshFlugLoeschen", {}, "FSHIFT;VK_DEL")
        .separator(1)
        .item(1, B::t(40474), "pshFlugAusschneiden", {}, "CONTROL;DEL")
        .item(1, B::t(40475), "pshFlugKopieren", {}, "CONTROL;INS")
        .item(1, B::t(40476), "pshFlugEinfuegen", "CLIPBOARD", "FSHIFT;VK_INS")
        .title(1, B::t(97500))
        .item(2, B::t(14283), "pshPastePilot", "CLIPBOARD")
        .item(2, B::t(106), "pshPasteWing", "CLIPBOARD")
        .item(2, B::t(149), "pshPasteHarness", "CLIPBOARD")
        .item(2, B::t(98), "pshPastePassenger", "CLIPBOARD")
        .item(2, B::t(10052), "pshPasteArea", "CLIPBOARD")
        .item(2, B::t(13150), "pshPasteStart", "CLIPBOARD")
        .item(2, B::t(13151), "pshPasteLand", "CLIPBOARD")
        .item(2, B::t(10053), "pshPasteCountryCode", "CLIPBOARD")
        .item(2, B::t(14390), "pshPasteUtc", "CLIPBOARD")
        .separator(1)
        .title(1, B::t(40477))
        .item(2, B::t(40478), "pshShowMap", "IGC")
        .item(2, B::m(40479), "pshStartIGC", "IGC", "ALT;I")
        .item(2, "Google Earth", "pshStartKML", "KML", "ALT;E")
        .separator(1)
        .title(1, B::t(40480))
        .item(2, B::t(40481), "pshLoadImages")
        .item(2, B::t(40482), "pshKillImages")
        .item(2, B::t(40484), "pshBarogrammLoeschen", "RemovableBaro")
        .item(2, B::t(40485), "pshSplit", "SPLITABLE")
        .separator(2)
        .item(2, B::t(40486), "pshIncreaseIGCName", "IGC")
        .item(2, B::t(40487), "pshKMLfromIGC", "IGC")
        .separator(2)
        .item(2, B::t(40488), "pshCopyDeviceInfo", "CLIPBOARD")
        .item(2, B::t(40489), "pshEnterDeviceInfo")
        .item(1, B::t(40483), "pshVerwerfeFlugAenderungen", {}, "ALT;R")
        .separator(1)
        .item(1, B::t(40490), "pshOptimize", {}, "ALT;O")
        .item(1, B::t(40491), "pshRecalcPoints")
        .item(1, B::t(11013), "pshChkAirspace")
        .item(1, B::t(98012), "pshShowOptimize")
        .title(1, B::t(40492))
        .item(2, B::t(40493), "pshUpload", "IGC")
        .item(2, B::t(40494), "pshUploadXContest", "IGC");
    return b.text();
}

QString MenuDefinitions::locationMenu() const {
    B b;
    b.title(0, B::t(40590))
        .title(1, B::t(40591))
        .item(2, B::t(40592), "New", {}, {}, "1;bmpNeu;5", B::t(40605))
        .separator(2)
        .item(2, B::t(40593), "LoadWayPointList", {}, {}, "1;bmpOpen;1", B::t(40606))
        .item(2, B::t(40594), "LoadRoute", {}, {}, "1;bmpOpenRt;2", B::t(40607))
        .item(2, B::t(40595), "LoadGlobalList", {}, {}, "1;bmpGEO;3", B::t(40608))
        .separator(2)
        .item(2, B::t(40596), "SaveAllAsArea", "NOROUTE", {}, "1;bmpSaveAll;8", B::t(40596))
        .item(2, B::t(40588), "SaveAllAsWayPoints", "NOROUTE", {}, "1;bmpSaveAllWaypoint;9", B::t(40588))
        .item(2, B::t(40589), "SaveAllAsAirspaces", "NOROUTE", {}, "1;bmpSaveAllAirspaces;10", B::t(40589))
        .item(2, B::t(40597), "SaveAsArea", "NOROUTE", {}, "1;bmpSave;11", B::t(40597))
        .item(2, B::t(40586), "SaveAsWayPoints", "NOROUTE", {}, "1;bmpSaveWaypoint;12", B::t(40586))
        .item(2, B::t(40587), "SaveAsAirspaces", "NOROUTE", {}, "1;bmpSaveAirspaces;13", B::t(40587))
        .item(2, B::t(40598), "SaveAsRoute", "ROUTE", {}, "1;bmpSaveRt;14", B::t(40611))
        .separator(1)
        .item(1, B::t(40599), "SelectOverlays", {}, {}, "1;bmpAdd;33", B::t(40604))
        .separator(1)
        .item(1, B::t(40600), "ShowWayPointList", {}, {}, "1;bmpEarth;16", B::t(40612))
        .item(1, B::t(40601), "pshPrint", {}, {}, "1;bmpPrint;17", B::t(40613))
        .separator(1)
        .title(1, B::t(40602))
        .item(2, B::t(40603), "SortFromLocationX", {}, {}, "1;bmpSortFromLocation;21", B::t(40614));
    compassSorts(b, 2);
    b.item(2, B::t(40615), "SortFromLocationReset")
        .separator(1)
        .item(1, B::t(40616), "SetCountryCode", {}, {}, "1;bmpFlagGER;19", B::t(40618))
        .separator(1)
        .item(1, B::t(40620), "LocationFilter_None", "NOROUTE", {}, "1;bmpLocationFilterNone;23", B::t(40621))
        .item(1, B::t(40622), "LocationFilter_MapRelated", "NOROUTE", {}, "1;bmpLocationFilterMap;24", B::t(40623))
        .item(1, B::t(40624), "LocationFilter_FlightRelated", "NOROUTE", {}, "1;bmpLocationFilterFlight;25",
              B::t(40625))
        .item(1, B::t(40626), "LocationFilter_All", "NOROUTE", {}, "1;bmpLocationFilterAll;26", B::t(40627))
        .separator(1)
        .item(1, B::t(40628), "AirspaceFilter_None", "NOROUTE", {}, "1;bmpAirspaceFilterNone;28", B::t(40629))
        .item(1, B::t(40630), "AirspaceFilter_Config", "NOROUTE", {}, "1;bmpAirspaceFilterConfig;29", B::t(40631))
        .item(1, B::t(40632), "AirspaceFilter_All", "NOROUTE", {}, "1;bmpAirspaceFilter;30", B::t(40633))
        .item(1, B::t(40634), "ToggleAirspaces", "NOROUTE", {}, "1;bmpAirspaceFilterToggle;31", B::t(40635))
        .separator(1)
        .item(1, B::t(40636), "pshROZuriziz", "MAPS", {}, "1;bmpFAI;35", B::t(40637))
        .separator(1)
        .item(1, B::t(40638), "pshGet", {}, {}, "1;bmpGet;37", B::t(40639));
    return b.text();
}

QString MenuDefinitions::locationMenuLocationDialog() const {
    B b;
    b.title(0, B::t(40510))
        .title(1, B::t(40530))
        .item(2, B::t(40531), "New")
        .item(2, B::t(40532), "NewRoute")
        .separator(2)
        .item(2, B::t(40533), "LoadWayPointList", {}, "FCONTROL;VK_L")
        .item(2, B::t(40534), "LoadRoute")
        .separator(2)
        .item(2, B::t(40535), "SaveAsArea", {}, "FCONTROL;VK_S")
        .item(2, B::t(40536), "SaveAsRoute")
        .title(1, B::t(40537))
        .item(2, B::t(40538), "SelectOverlays")
        .separator(2)
        .title(2, B::t(40540))
        .item(3, B::t(40541), "SortFromLocation");
    compassSorts(b, 3);
    b.separator(2)
        .item(2, B::t(40542), "ShowWayPointList")
        .title(1, B::t(40543))
        .item(2, B::t(40544), "RefreshAltitudes")
        .item(2, B::t(40545), "RefreshCountryCodes")
        .item(2, B::t(40546), "Import")
        .item(2, B::t(40547), "pshClear")
        .separator(2)
        .title(2, B::t(40549))
        .item(3, B::t(40548), "ExportMapAsHGT")
        .item(3, B::t(98013), "CollectCities")
        .separator(2)
        .title(2, B::t(40550))
        .item(3, B::t(40551), "TestAirspaces")
        .item(3, B::t(40552), "ExportAirspacesToKML")
        .separator(1)
        .item(1, B::t(40553), "EnableRoutePoints")
        .separator(1)
        .item(1, B::t(40554), "MoveToHome")
        .item(1, B::t(40555), "EnableHome")
        .item(1, B::t(40556), "DisableHome")
        .separator(1)
        .item(1, B::t(40557), "Copy")
        .item(1, B::t(40558), "Paste")
        .separator(1)
        .item(1, B::t(40559), "Edit")
        .item(1, B::t(40560), "SetMapSymbol")
        .item(1, B::t(40561), "SetCountryCode")
        .item(1, B::t(40562), "Delete", {}, "F;VK_DEL")
        .item(1, B::t(40563), "LoadAll")
        .item(1, B::t(40564), "Remove", {}, "FCONTROL;VK_DEL")
        .separator(1)
        .item(1, B::t(40565), "ToggleAirspaces")
        .item(1, B::t(40566), "ToggleAllAirspaces")
        // Ctrl+S is the area export's above: one key, one command.
        .item(1, B::t(40567), "SelectVisible")
        .item(1, B::t(40568), "SelectAll", {}, "FCONTROL;VK_A");
    return b.text();
}

QString MenuDefinitions::locationMenuCommDialog() const {
    B b;
    b.title(0, B::t(40510))
        .item(1, B::t(40511), "LoadWayPointList", {}, "FCONTROL;VK_L")
        .item(1, B::t(40512), "LoadRoute")
        .separator(1)
        .item(1, B::t(40513), "ExitButton", {}, "F;VK_SPACE")
        .separator(1)
        .item(1, B::t(40514), "SortFromLocation")
        .title(1, B::t(40515));
    compassSorts(b, 2);
    b.separator(1)
        .item(1, B::t(40516), "Edit")
        .item(1, B::t(40517), "Delete", {}, "F;VK_DEL")
        .separator(1)
        .item(1, B::t(40518), "LoadAll")
        .item(1, B::t(40519), "MArkAll", {}, "FCONTROL;VK_A");
    return b.text();
}

QString MenuDefinitions::routeMenu() const {
    B b;
    b.title(0, B::t(40280))
        .title(1, B::t(40281))
        .separator(1)
        .item(1, B::t(40282), "MoveTop", {}, "FCONTROL;VK_LEFT")
        .item(1, B::t(40283), "MoveUp", {}, "F;VK_LEFT")
        .item(1, B::t(40284), "MoveDown", {}, "F;VK_RIGHT")
        .item(1, B::t(40285), "MoveBottom", {}, "FCONTROL;VK_RIGHT")
        .separator(1)
        .item(1, B::t(40286), "EnableRoutePoints")
        .item(1, B::t(40287), "Remove")
        .item(1, B::t(40288), "DisableAllRoutePoints")
        .item(1, B::t(40289), "ShowRouteLength")
        .separator(1)
        .item(1, B::t(40290), "pshGet");
    return b.text();
}

QString MenuDefinitions::trackpointMenu() const {
    B b;
    b.title(0, B::t(40200))
        .item(1, B::t(40201), "pshDisablePoints", {}, "F;;VK_DEL")
        .item(1, B::t(40202), "pshEnablePoints", {}, "F;;VK_INS")
        .separator(1)
        .item(1, B::t(40203), "pshSplit");
    return b.text();
}

QString MenuDefinitions::overlayMenu() const {
    B b;
    b.title(0, B::t(40300))
        .item(1, B::t(40301), "pshLoad", {}, {}, "1;bmpOpen;1", B::t(40301))
        .item(1, B::t(40302), "pshDelete", {}, {}, "1;bmpKreuz;2", B::t(40302));
    return b.text();
}

QString MenuDefinitions::sync3Menu() const {
    B b;
    b.title(0, B::t(40260))
        .item(1, B::t(40261), "pshSetmode1", {}, {}, "1;bmpArrowRight;1", B::t(40261))
        .item(1, B::t(40262), "pshSetmode2", {}, {}, "1;bmpArrowLeft;2", B::t(40262))
        .item(1, B::t(40263), "pshSetmode0", {}, {}, "1;bmpArrowNone;3", B::t(40263));
    return b.text();
}

QString MenuDefinitions::referenceMenu() const {
    B b;
    b.title(0, B::t(40641))
        .item(1, B::t(40640), "pshDelAll", {}, {}, "1;bmpDeleteAll;1", B::t(40640))
        .item(1, B::t(14020), "pshDel", {}, {}, "1;bmpKreuz;2", B::t(14020));
    return b.text();
}

}  // namespace vs
