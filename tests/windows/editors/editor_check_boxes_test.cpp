// The standard editor's flight-kind boxes with Ctrl (filter) and Shift (own label), the
// captions that the font makes longer than their place, and the place list after a commit.

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>

#include "editor_fixture.h"
#include "windows/editors/editor_check_boxes.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_images.h"
#include "places/location_list.h"

namespace vs::test {
namespace {

// Drives the standard and jar editors with synthetic mouse events, typed text and button clicks,
// then compares what the widgets, the settings, the flight and the host end up with. The host
// records filter requests, and the label question is replaced by one that logs its prompt and
// returns a prepared answer, so no user is needed. Plain flights come from the base fixture; tests
// that need a track copy an IGC file into the test's folder and read it in. The editor pointer is
// inherited, and the base fixture deletes whatever it holds at the end.
class FilteringHost : public FakeEditorHost {
public:
    void filterOnFlag(const QString& property, const QString& description) override {
        filtered.append({property, description});
    }
    QList<std::pair<QString, QString>> filtered;
};

class EditorCheckBoxes : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // The question is a static hook that outlives this fixture while the lambda captures it,
        // so TearDown has to put an empty function back.
        EditorCheckBox::setLabelQuestion([this](QWidget*, const QString& prompt, const QString& initial) {
            // Prompt and preset text are joined by a bar so that one comparison covers both; an
            // empty preset leaves the bar at the end.
            prompts.append(prompt + "|" + initial);
            return answer;
        });
    }
    void TearDown() override {
        EditorCheckBox::setLabelQuestion({});
        EditorFixture::TearDown();
    }
    FlightEditor* make() {
        // Uses the recording host, not the inherited editorHost, which keeps no filter requests.
        // The host is a member of the fixture, so it is still alive when TearDown deletes the
        // editor.
        editor = createStandardEditor(filtering);
        editor->resize(1100, editor->minimumHeight());
        return editor;
    }
    // Sends press and release straight to the box, so the editor needn't be shown. The modifiers
    // travel inside the events, and the point must lie within the clickable part of the box. The
    // release carries NoButton as its held buttons because the left one is already up.
    static void clickWith(QCheckBox* box, Qt::KeyboardModifiers modifiers) {
        const QPointF at(4, 4);
        QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
        QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(box, &press);
        QCoreApplication::sendEvent(box, &release);
    }

    FilteringHost filtering;
    QStringList prompts;
    QString answer;
};

TEST_F(EditorCheckBoxes, CtrlClickFiltersWithoutTickingAndShiftClickGivesALabel) {
    make();
    editor->reread(addFlight({2023, 5, 1}, "12:30", "Anna"), true);
    auto* glide = editor->control<QCheckBox>("GLEITFLUG");
    ASSERT_TRUE(glide);
    const QString formCaption = glide->text();
    ASSERT_FALSE(formCaption.isEmpty());
    // The state is read after the flight is loaded, so the later checks compare against it and do
    // not assume a ticked or unticked box.
    const bool ticked = glide->isChecked();

    clickWith(glide, Qt::ControlModifier);
    EXPECT_EQ(glide->isChecked(), ticked);
    ASSERT_EQ(filtering.filtered.size(), 1);
    EXPECT_EQ(filtering.filtered[0].first, "GLEITFLUG");
    // Only the end of the description is fixed, with the blank before it; what comes ahead of the
    // caption is left open.
    EXPECT_TRUE(filtering.filtered[0].second.endsWith(" " + formCaption)) << filtering.filtered[0].second.toStdString();

    // Shift on a box with a user label: the pilot's label, kept in the settings.
    answer = "Hike & Fly   ";
    clickWith(glide, Qt::ShiftModifier);
    EXPECT_EQ(glide->isChecked(), ticked);
    ASSERT_EQ(prompts.size(), 1);
    // Nothing follows the bar because no label is stored yet, so the question starts with an empty
    // preset.
    EXPECT_EQ(prompts[0], formCaption + " -> ?|");
    // The answer ended in three blanks; both the setting and the caption must come without them.
    EXPECT_EQ(config->labelGleitFlug, "Hike & Fly");
    EXPECT_EQ(glide->text(), "Hike & Fly");
    // The filter now names the label.
    clickWith(glide, Qt::ControlModifier);
    EXPECT_TRUE(filtering.filtered.last().second.endsWith(" Hike & Fly"));
    // An empty answer gives the form's caption back.
    answer = "   ";
    clickWith(glide, Qt::ShiftModifier);
    // An answer of blanks alone counts as empty and is stored as an empty string, not as blanks.
    EXPECT_EQ(config->labelGleitFlug, "");
    EXPECT_EQ(glide->text(), formCaption);

    // A box without a user label takes Shift as a plain click; a plain click ticks.
    auto* thermal = editor->control<QCheckBox>("THERMIKFLUG");
    ASSERT_TRUE(thermal);
    const bool before = thermal->isChecked();
    clickWith(thermal, Qt::ShiftModifier);
    // Still the two prompts of the glide box: this Shift click asked nothing.
    EXPECT_EQ(prompts.size(), 2);
    EXPECT_NE(thermal->isChecked(), before);
    clickWith(thermal, Qt::NoModifier);
    EXPECT_EQ(thermal->isChecked(), before);
}

TEST_F(EditorCheckBoxes, AStoredNilLabelShowsTheFormCaption) {
    // The stored word NIL stands for no label, so it must not reach the caption. The other box is
    // the counterpart: a real label is taken, less its two trailing blanks.
    config->labelSicherheitsFlug = "NIL";
    config->labelMotorFlug = "Trike  ";
    make();
    editor->setupInfoArea(false);
    EXPECT_EQ(editor->control<QCheckBox>("MOTORFLUG")->text(), "Trike");
    EXPECT_NE(editor->control<QCheckBox>("SICHERHEITSFLUG")->text(), "NIL");
}

TEST_F(EditorCheckBoxes, CaptionsLongerThanTheirPlaceAreWidenedUpToTheirNeighbour) {
    for (bool jar : {false, true}) {
        // The second round replaces the pointer, so the first editor must go before that; in the
        // first round it is null and the delete does nothing.
        delete editor;
        editor = jar ? createJarEditor(filtering) : createStandardEditor(filtering);
        int checked = 0;
        // Direct children share one coordinate system, so their geometries can be compared with
        // each other.
        for (QWidget* w : editor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            auto* label = qobject_cast<QLabel*>(w);
            auto* box = qobject_cast<QCheckBox*>(w);
            // Empty and picture labels have no caption to measure, and a wrapped one may break
            // into lines, so its width says nothing about being cut.
            if (label && (label->text().isEmpty() || !label->pixmap().isNull() || label->wordWrap())) continue;
            if (!label && (!box || box->text().isEmpty())) continue;
            const QRect r = w->geometry();
            const int wanted = w->sizeHint().width();
            bool blocked = false;
            // A neighbour blocks when it starts to the right within the wanted width and overlaps
            // in height. With a caption at x 100 that wants 80, a neighbour at 180 blocks and one
            // at 181 does not. Group boxes are not counted.
            for (QWidget* other : editor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (other != w && other->x() > r.x() && other->x() <= r.x() + wanted && other->y() < r.bottom() &&
                    r.y() < other->geometry().bottom() && !qobject_cast<QGroupBox*>(other))
                    blocked = true;
            if (blocked) continue;
            ++checked;
            EXPECT_GE(r.width(), wanted) << w->objectName().toStdString() << " " << (label ? label->text() : box->text()).toStdString();
        }
        // Keeps the test from passing with nearly everything skipped: at least 11 captions must
        // really have been measured in each editor.
        EXPECT_GT(checked, 10);
    }
}

// A flight of our own small IGC files: its take-off comes from its track.
FlightPtr loggedTrackFlight(const QString& folder, const LogbuchPtr& logbook) {
    const QString target = folder + QStringLiteral("NO_PRESSURE.IGC");
    // QFile::copy does not overwrite, so a leftover copy would make it fail.
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(VS_TEST_DATA "/igc/no_pressure.igc"), target)) return nullptr;
    const auto raw = RawFlightFromIgc::create();
    if (!raw->rereadFromIgcFile(target, 0, false, false, {}, {}, true)) return nullptr;
    auto f = Flight::create();
    f->setIgc(QStringLiteral("NO_PRESSURE.IGC"));
    readFromRawFlight(*f, raw);
    f->setId(QStringLiteral("20240301-7-igc"));
    logbook->addFlight(f, false, 0, true, false);
    return f;
}

TEST_F(EditorCheckBoxes, ChangedPlaceNamesOfATrackFlightGoToThePlaceListWhenThePilotSaysSo) {
    const FlightPtr f = loggedTrackFlight(folder, logbook);
    ASSERT_TRUE(f);
    ASSERT_EQ(hasGeoData(*f, false), 1);
    auto places = std::make_shared<LocationList>();
    // The list starts empty and is the global one, so whatever it holds later was added by a
    // commit.
    LocationList::setGlobalList(places);
    make();
    editor->reread(f, true);
    typeInto("AREA", "Wank");
    typeInto("START", "Wank Nord");
    // Answers are used in order: Yes keeps the changed flight, No declines the place list.
    ui.answers = {mb::kIdYes, mb::kIdNo};
    ASSERT_TRUE(commitEditor(*editor, {}, false));
    EXPECT_EQ(f->area(), "Wank");
    ASSERT_EQ(ui.boxes.size(), 2);
    EXPECT_EQ(ui.boxes[1].caption, "Flight editing");
    EXPECT_TRUE(places->locations.isEmpty());  // the pilot said No
    // Yes: the flight's places go into the list.
    editor->reread(f, true);
    typeInto("START", "Wank Süd");
    ui.answers = {mb::kIdYes, mb::kIdYes};
    ASSERT_TRUE(commitEditor(*editor, {}, false));
    EXPECT_FALSE(places->locations.isEmpty());
    // A change of anything else asks only the first question.
    editor->reread(f, true);
    typeInto("PILOT", "Jonas");
    // The log still holds the boxes of the two earlier commits; it is emptied so that the count
    // covers this commit alone.
    ui.boxes.clear();
    ui.answers = {mb::kIdYes};
    ASSERT_TRUE(commitEditor(*editor, {}, false));
    EXPECT_EQ(ui.boxes.size(), 1);
    // The global list is shared by the whole test program, so this one is taken out again.
    LocationList::setGlobalList(nullptr);
}

// The online map's switch: a stored picture is dropped while online, otherwise the map on
// display becomes the stored picture.
class OnlineHost : public FakeEditorHost {
public:
    bool online() override { return true; }
};

TEST_F(EditorCheckBoxes, TheOnlineMapSwitchStoresOrDropsTheFlightsMapPicture) {
    const FlightPtr f = loggedTrackFlight(folder, logbook);
    ASSERT_TRUE(f);
    OnlineHost online;
    online.current = f;
    editor = createStandardEditor(online);
    editor->resize(1100, editor->minimumHeight());
    editor->show();
    editor->reread(f, true);
    editor->setStatMode(3);
    editor->drawData(true);
    auto* button = editor->control<QPushButton>("PSHONLINEMAP");
    ASSERT_TRUE(button);
    // A widget counts as visible only when its parents are shown too, hence the show() above.
    EXPECT_TRUE(button->isVisible());
    const QString file = smallMapFileName(*f);
    ASSERT_FALSE(file.isEmpty());
    QFile::remove(file);
    // The words "Online map" in the caption mark that a picture is stored: absent here, present
    // after the first click stores one, absent again after the second drops it.
    EXPECT_FALSE(button->text().contains("Online map"));
    {
        QFile small(file);
        ASSERT_TRUE(small.open(QIODevice::WriteOnly));
        // The two sizes sit on either side of the limit: 9999 bytes do not count as a stored
        // picture, 10000 do. The inner block closes the file, so all bytes are on disk before the
        // click.
        small.write(QByteArray(9999, 'x'));
    }
    button->click();  // too small to count: the map on display is stored
    ASSERT_TRUE(QFile::exists(file));
    // A size other than 9999 shows that the dummy was replaced by the real map and not just left
    // in place.
    EXPECT_NE(QFileInfo(file).size(), 9999);
    EXPECT_TRUE(button->text().contains("Online map"));
    {
        QFile big(file);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write(QByteArray(10000, 'x'));
    }
    button->click();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(button->text().contains("Online map"));
}

}  // namespace
}  // namespace vs::test
