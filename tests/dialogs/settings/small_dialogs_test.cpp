// The country picker behind GETCOUNTRYCODE (cancel gives an empty code, a chosen code comes
// back trimmed, the filter narrows the list) and the about box.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextBrowser>

#include "app/application.h"
#include "dialogs/settings/about_dialog.h"
#include "dialogs/settings/country_code_dialog.h"
#include "foundation/icons_choice.h"
#include "settings_fixture.h"

namespace vs {
namespace {

class SmallDialogsTest : public test::SettingsFixture {
protected:
    void TearDown() override {
        setCountryCodePicker({});
        SettingsFixture::TearDown();
    }
    const QList<CountryChoice> countries = {
        {"Deutschland", " D ", "DE"}, {"France", "F", "FR"}, {"Österreich", "A", "AT"}};
};

TEST_F(SmallDialogsTest, CountryPickerPreselectsFiltersAndAnswers) {
    DlgSetCountryCode dialog(nullptr, "F");
    dialog.setCountries(countries);
    ASSERT_EQ(dialog.list()->count(), 3);
    EXPECT_EQ(dialog.list()->currentRow(), 1);
    EXPECT_FALSE(dialog.list()->item(0)->icon().isNull());  // every country has its flag
    dialog.filterEdit()->setText("österr");
    ASSERT_EQ(dialog.list()->count(), 1);
    dialog.pshOk();
    EXPECT_EQ(dialog.countryCode(), "A");
    EXPECT_FALSE(dialog.cancelled());
}

TEST_F(SmallDialogsTest, GetCountryCodeThroughTheDialog) {
    installCountryCodeDialog();
    whenShown<DlgSetCountryCode>([this](DlgSetCountryCode& d) {
        EXPECT_EQ(d.windowTitle(), "Pick one");
        d.setCountries(countries);
        d.list()->setCurrentRow(0);
        d.pshOk();
    });
    EXPECT_EQ(getCountryCode("F", "Pick one"), "D");  // without the blanks
    whenShown<DlgSetCountryCode>([](DlgSetCountryCode& d) { d.reject(); });
    EXPECT_EQ(getCountryCode("F"), "");
}

TEST_F(SmallDialogsTest, AboutBoxNamesVersionAndLicences) {
    DlgAbout about;
    EXPECT_TRUE(about.versionLabel()->text().contains(versionText()));
    const QString licences = about.findChild<QTextBrowser*>("txtLicences")->toPlainText();
    for (const char* name : {"Qt", "libzip", "libusb", "Shapelib", "QtKeychain", "SQLite"})
        EXPECT_TRUE(licences.contains(QLatin1String(name))) << name;
    EXPECT_TRUE(licences.contains("GNU Lesser General Public License"));
}

}  // namespace
}  // namespace vs
