#include "online/contest_tables.h"

#include "foundation/texts.h"
#include "online/online_texts.h"

namespace vs {

namespace {

// The server's maker numbers; numbers it has given no name are left out.
const std::pair<const char*, int> kMakers[] = {
    {"Advance", 1},
    {"Airwave", 2},
    {"Gin", 3},
    {"Icaro Paragliders", 4},
    {"Nova", 5},
    {"Skywalk", 6},
    {"Swing", 7},
    {"UP", 8},
    {"SOL", 9},
    {"Gradient", 10},
    {"FreeX", 11},
    {"ProDesign", 12},
    {"MacPara", 13},
    {"UTurn", 14},
    {"Apco", 15},
    {"Woc", 16},
    {"Windtech", 17},
    {"Sky", 18},
    {"Ozone", 19},
    {"Aerodyne", 20},
    {"Aircross", 21},
    {"Paratech", 22},
    {"Dudek", 23},
    {"Firebird", 24},
    {"FlightDesign", 25},
    {"Niviuk", 26},
    {"Independence", 27},
    {"Axis", 28},
    {"Aeros", 29},
    {"Edel", 30},
    {"ITV", 31},
    {"Nervunes", 32},
    {"Pegas", 33},
    {"Perche", 34},
    {"Trekking", 35},
    {"XiX", 36},
    {"Paradelta", 37},
    {"WillsWing", 38},
    {"Moyes", 39},
    {"AIR", 40},
    {"Airborne", 41},
    {"Bautek", 42},
    {"Seedwings", 43},
    {"Finsterwalder", 44},
    {"Team5", 45},
    {"Thalhofer", 46},
    {"Airea", 47},
    {"La Mouette", 48},
    {"Impuls", 49},
    {"Team Impact", 50},
    {"Guggenmos", 51},
    {"Flying Planet", 52},
    {"Enterprise Wings", 53},
    {"CaliptAir", 54},
    {"Tecma", 55},
    {"Icaro 2000", 56},
    {"Skyline", 57},
    {"Skyward", 58},
    {"Escape", 60},
    {"Little Cloud", 80},
};

const std::pair<const char*, int> kCertifications[] = {
    {"LTF 1", 1}, {"LTF 1/2", 2}, {"LTF 2", 4},  {"LTF 2/3", 8}, {"LTF 3", 16},
    {"EN A", 32}, {"EN B", 64},   {"EN C", 128}, {"EN D", 256},  {"Proto", 1024},
};

bool isParaglider(int classCode) {
    return classCode >= contest_class::kParagliderOpen &&
           classCode <= contest_class::kParagliderFunCup;
}

}  // namespace

QList<std::pair<QString, int>> getOlcCertificationArray() {
    QList<std::pair<QString, int>> list;
    for (const auto& [name, code] : kCertifications) list.append({QString::fromLatin1(name), code});
    return list;
}

QList<std::pair<QString, int>> getOlcManufacturers() {
    QList<std::pair<QString, int>> list;
    for (const auto& [name, number] : kMakers) list.append({QString::fromLatin1(name), number});
    list.append({pdbTxt(kTextOtherMaker), 0});
    return list;
}

QString xcontestCertNum2Cert(int certification, int classCode) {
    if (!isParaglider(classCode)) return {};
    switch (certification) {
        case 1:
        case 2:
        case 32:
            return QStringLiteral("A");
        case 4:
        case 64:
            return QStringLiteral("B");
        case 8:
        case 128:
            return QStringLiteral("C");
        case 16:
        case 256:
            return QStringLiteral("D");
        case 1024:
            return QStringLiteral("Z");
        default:
            return {};
    }
}

QString xcontestClassNum2Class(int classCode) {
    if (isParaglider(classCode)) return QStringLiteral("FAI3");
    if (classCode == contest_class::kHangGliderFlex) return QStringLiteral("FAI1");
    if (classCode == contest_class::kHangGliderRigid) return QStringLiteral("FAI5");
    return {};
}

}  // namespace vs
