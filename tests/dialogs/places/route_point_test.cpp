// The route point dialog: the checks of its fields, the kinds, OK and Cancel.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/places/dlg_route_point_info.h"
#include "places_fixture.h"

namespace vs::test {
namespace {

// Tests the limits of the route point fields and then how the dialog uses them. The validators
// return an empty text for a good value: a cylinder is 0 or 20 to 200000, a gap 0 or 5 to 60, and
// the gates 0 to 10. The dialog tests show that pshOk() writes to the shared info object after the
// checks pass, and that pshCancel() leaves it alone.
TEST(RoutePointChecks, Table) {
    struct Case {
        QString (*check)(qint64);
        qint64 value;
        bool valid;
    };
    const Case cases[] = {{validateCylinder, 0, true},       {validateCylinder, 19, false},
                          {validateCylinder, 20, true},      {validateCylinder, 65536, true},
                          {validateCylinder, 200000, true},  {validateCylinder, 200001, false},
                          {validateGap, 0, true},            {validateGap, 1, false},
                          {validateGap, 4, false},           {validateGap, 5, true},
                          {validateGap, 60, true},           {validateGap, 61, false},
                          {validateNumGates, 0, true},       {validateNumGates, 10, true},
                          {validateNumGates, 11, false}};
    for (const Case& c : cases) EXPECT_EQ(c.check(c.value).isEmpty(), c.valid) << c.value;
}

class RoutePointDialogTest : public PlacesTest {};

TEST_F(RoutePointDialogTest, OkWritesOnlyValidValues) {
    auto info = std::make_shared<RoutePointInfo>();
    info->type = QStringLiteral("L");
    DlgRoutePointInfo dialog(nullptr, info);
    EXPECT_EQ(dialog.typeBox()->currentText(), QStringLiteral("Line"));
    dialog.cylinderEdit()->setText(QStringLiteral("19"));
    EXPECT_FALSE(dialog.pshOk());
    // The dialog is not shown, so isVisible() would be false in any case; isHidden() tells whether
    // the label itself was hidden.
    EXPECT_FALSE(dialog.errorText()->isHidden());
    // One refused field stops the whole write, and the object keeps its initial 0.
    EXPECT_EQ(info->cylinder, 0);
    dialog.cylinderEdit()->setText(QStringLiteral("200000"));
    dialog.gapEdit()->setText(QStringLiteral("60"));
    dialog.setType(QStringLiteral("E"));
    // The same dialog can be confirmed after the correction, so a refused attempt must leave it
    // usable.
    EXPECT_TRUE(dialog.pshOk());
    EXPECT_EQ(info->cylinder, 200000);  // kept whole, beyond 16 bits
    EXPECT_EQ(info->gap, 60);
    EXPECT_EQ(info->type, QStringLiteral("E"));
}

TEST_F(RoutePointDialogTest, CancelLeavesTheObject) {
    auto info = std::make_shared<RoutePointInfo>();
    info->cylinder = 400;
    DlgRoutePointInfo dialog(nullptr, info);
    dialog.cylinderEdit()->setText(QStringLiteral("1000"));
    dialog.pshCancel();
    // The typed 1000 was held in the edit field and goes no further without pshOk().
    EXPECT_EQ(info->cylinder, 400);
}

}  // namespace
}  // namespace vs::test
