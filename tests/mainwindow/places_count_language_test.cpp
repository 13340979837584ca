// The places window's count boxes follow a language switch made while it is open, at once
// and without another touch of the pilot, however often the language changes.

#include "../ui/ui_test_helpers.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/named_globals.h"
#include "places_window_fixture.h"
#include "ui/small_controls.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {
namespace {

class PlacesCountLanguage : public test::PlacesWindowFixture {
protected:
    // The next test starts in English.
    void afterPlacesClosed() override { window->switchToLanguage("ENGLISH"); }
};

TEST_F(PlacesCountLanguage, TheCountBoxesTakeEachLanguageAtOnce) {
    for (int i = 0; i < 6; ++i) {
        auto p = std::make_shared<Location>();
        p->name = QStringLiteral("Site %1").arg(i + 1);
        p->breite = 4700000 + i * 5000;
        p->laenge = 1100000 + i * 7000;
        p->start = true;
        places->addLocation(p, false, false);
    }
    window->runCommand("EditLocations");
    auto* d = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    ASSERT_TRUE(d);
    d->show();
    LocationListAdapter* adapter = d->mainListAdapter();
    adapter->clearSelection();
    adapter->setCurrentItemNo(2);
    adapter->selectItem(2);
    d->mainListBox()->updateCaption();
    SingleLineEditRo* chosen = d->mainListBox()->countBoxes().value(0);
    ASSERT_TRUE(chosen);
    ASSERT_EQ(chosen->text(), "1 of 6");

    const std::pair<const char*, const char*> cases[] = {
        {"FRENCH", "1 sur 6"}, {"GERMAN", "1 von 6"}, {"ENGLISH", "1 of 6"}, {"GERMAN", "1 von 6"}};
    for (const auto& [language, count] : cases) {
        SCOPED_TRACE(language);
        window->switchToLanguage(QString::fromLatin1(language));
        QCoreApplication::processEvents();
        EXPECT_EQ(chosen->text(), QString::fromUtf8(count));
        EXPECT_EQ(chosen->toolTip(), pdbTxt(98088) + " " + QString::fromUtf8(count));
    }
    if (const QString shots = qEnvironmentVariable("VS_SHOTS"); !shots.isEmpty()) {
        d->resize(1100, 700);
        d->grab().save(shots + "/places_counts_after_switch_german.png");
    }
}

}  // namespace
}  // namespace vs
