#pragma once
// The tables of the two online contests: the glider certification classes and the glider
// makers of the DHV-XC server (which runs the Leonardo server software), and the glider
// category and flight class texts that XContest expects.

#include <QList>
#include <QString>
#include <utility>

namespace vs {

// GETOLCCERTIFICATIONARRAY: {class name, code} of the server's glider certification classes,
// in the server's order. The codes are single bits; the highest, 1024, stands for prototypes.
QList<std::pair<QString, int>> getOlcCertificationArray();

// GETOLCMANUFACTURERS: {maker name, maker number} of the server's glider makers in number
// order, and last {text 14177, 0} for a glider of no listed maker.
QList<std::pair<QString, int>> getOlcManufacturers();

// The DHV-XC glider class codes ("klasse") that the upload settings offer for both contests.
namespace contest_class {
inline constexpr int kHangGliderFlex = 1;
inline constexpr int kHangGliderRigid = 2;
inline constexpr int kParagliderOpen = 3;
inline constexpr int kParagliderSport = 4;
inline constexpr int kParagliderTandem = 5;
inline constexpr int kParagliderFunCup = 6;
}  // namespace contest_class

// XCONTESTCERTNUM2CERT: the XContest glider category letter of a certification code (one of
// getOlcCertificationArray()) for a class code: "A" to "D" by the EN or LTF class and "Z"
// for prototypes, for paragliders only; empty for hang gliders and unknown codes.
QString xcontestCertNum2Cert(int certification, int classCode);

// XCONTESTCLASSNUM2CLASS: the XContest flight class of a class code: "FAI3" for
// paragliders, "FAI1" for flexible and "FAI5" for rigid hang gliders; empty for an unknown
// code.
QString xcontestClassNum2Class(int classCode);

}  // namespace vs
