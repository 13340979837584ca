// The editors' forms in each of the program's languages: every caption shows whole.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>

#include "editor_fixture.h"
#include "foundation/texts.h"
#include "ui/screen_fit.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/standard_editor.h"

namespace vs {
namespace {

// Loads the program's languages in turn, builds fresh editors under each and looks for captions
// that are cut off or still in another language. The current texts are shared by the whole
// program, so the fixture saves them before each test and puts them back afterwards. An editor is
// built only after its language is loaded and is deleted before the next one. The last test leaves
// languages aside and checks that a chart window placed too low and too tall ends up inside the
// screen.
class EditorLanguages : public test::EditorFixture {
protected:
    void SetUp() override {
        test::EditorFixture::SetUp();
        saved_ = currentTexts();
        savedLanguage_ = currentLanguage();
    }
    void TearDown() override {
        setCurrentTexts(saved_, savedLanguage_);
        test::EditorFixture::TearDown();
    }
    // The captions whose text is wider than their place.
    QStringList cutCaptions() const {
        // Each entry gives the widget's name, its text and the wanted against the given width,
        // such as NAME "Some text" 120>95.
        QStringList cut;
        // Searches all levels, since each widget is measured only against its own width and not
        // against its neighbours.
        for (QWidget* w : editor->findChildren<QWidget*>()) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap())
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(w);
                     button && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)))
                text = button->text();
            // Only widgets that carry a formId property are judged; others, such as parts a
            // control creates for itself, are passed over.
            if (text.isEmpty() || w->property("formId").isNull()) continue;
            // Elided in the middle, whole only in its tool tip, is not shown whole either.
            if (w->sizeHint().width() > w->width() || text.contains(QChar(0x2026)))
                cut << QStringLiteral("%1 \"%2\" %3>%4")
                           .arg(w->objectName(), text)
                           .arg(w->sizeHint().width())
                           .arg(w->width());
        }
        return cut;
    }

private:
    TextTable saved_;
    QString savedLanguage_;
};

TEST_F(EditorLanguages, EveryCaptionShowsWholeInEachLanguage) {
    for (const char* language : {"GER", "ENG", "FRA"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(loadLanguage(QString::fromLatin1(language)));
        makeStandard();
        // Comparing with an empty list makes a failure report the cut captions themselves, not
        // merely that there were some.
        EXPECT_EQ(cutCaptions(), QStringList());
        // With the variable naming a folder, the standard editor is saved there as editor-GER.png,
        // editor-ENG.png and editor-FRA.png.
        if (qEnvironmentVariableIsSet("VS_EDITOR_PNG"))
            editor->grab().save(qEnvironmentVariable("VS_EDITOR_PNG") + "/editor-" + language + ".png");
        // makeJar overwrites the pointer, so the standard editor has to be deleted first.
        delete editor;
        makeJar();
        EXPECT_EQ(cutCaptions(), QStringList());
        delete editor;
        // The next round may return early at its assertion, and TearDown deletes this pointer as
        // well; null prevents a second delete.
        editor = nullptr;
    }
}

// The statistics window's caption was German in every language.
TEST_F(EditorLanguages, TheStatisticsCaptionSpeaksThePilotsLanguage) {
    const struct {
        const char* language;
        const char* over;
        const char* flights;
    } cases[] = {{"GER", " über ", " Flügen"}, {"ENG", " over ", " flights"}, {"FRA", " sur ", " vols"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(loadLanguage(QString::fromLatin1(c.language)));
        makeStandard();
        // The cast is unchecked and holds only because makeStandard has just built the editor.
        const QString caption = static_cast<StandardEditor*>(editor)->statInfo();
        EXPECT_TRUE(caption.contains(QString::fromUtf8(c.over))) << caption.toStdString();
        EXPECT_TRUE(caption.endsWith(QString::fromUtf8(c.flights))) << caption.toStdString();
        // German is left out because the word is its own there.
        if (QByteArray(c.language) != "GER") {
            EXPECT_FALSE(caption.contains(QStringLiteral("Flügen")));
        }
        delete editor;
        editor = nullptr;
    }
}

// A flight without an area stores none; its empty field says so in the pilot's language.
TEST_F(EditorLanguages, AnUnknownAreaReadsInThePilotsLanguage) {
    const struct {
        const char* language;
        const char* unknown;
    } cases[] = {{"GER", "unbekannt"}, {"ENG", "unknown"}, {"FRA", "inconnu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(loadLanguage(QString::fromLatin1(c.language)));
        makeStandard();
        auto* area = editor->findChild<QComboBox*>(QStringLiteral("AREA"));
        // A combo box has a line edit only while it is editable, so the pointer is checked before
        // use.
        ASSERT_TRUE(area && area->lineEdit());
        // A placeholder shows only while the field is empty and is not part of its text, so the
        // word cannot be taken for an entered area.
        EXPECT_EQ(area->lineEdit()->placeholderText(), QString::fromUtf8(c.unknown));
        delete editor;
        editor = nullptr;
    }
}

TEST_F(EditorLanguages, TheChartWindowOpensInsideTheScreen) {
    keepWindowsOnScreen(*qApp);
    // The destructor switches the rule off however the test ends. The window is declared later and
    // so is destroyed first, while the rule still holds.
    struct Off {
        ~Off() { keepWindowsOnScreen(*qApp, false); }
    } off;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const FlightPtr igc = addIgcFlight("napret.igc");
    BaroWindow window(nullptr, false);
    // Without the IGC file the window stays empty, and its placing is tested all the same.
    if (igc) window.setFlight(igc);
    // Where a layout put it below the middle of a smaller screen, taller than the room left.
    window.move(area.left() + 40, area.top() + area.height() - 60);
    // On a screen area 800 high this asks for a top at 740 and a height of 920, so moving alone
    // cannot fit it: the window must shrink too.
    window.resize(qMin(900, area.width()), area.height() + 120);
    window.QDialog::show();
    QApplication::processEvents();
    // The frame is compared, not the contents, so the title bar and borders must be inside as
    // well.
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.frameGeometry().y() << "+" << window.frameGeometry().height();
    if (qEnvironmentVariableIsSet("VS_EDITOR_PNG"))
        window.grab().save(qEnvironmentVariable("VS_EDITOR_PNG") + "/chart-window.png");
}

}  // namespace
}  // namespace vs
