#pragma once
// The editors' tests start from the flight list's fixture (English texts, settings and a
// main logbook of their own in a temporary program folder) and a host that plays the main
// window: a current flight, the ticked flights and what the editor asked of it.

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "../flightlist/flightlist_fixture.h"
#include "ui/time_edit.h"
#include "windows/editors/flight_editor.h"

namespace vs::test {

class FakeEditorHost : public EditorHost {
public:
    FlightPtr listCurrentFlight() override { return current; }
    QList<FlightPtr> visibleAndCheckedFlights() override { return ticked; }
    bool insertFlight(const FlightPtr& flight) override {
        inserted.append(flight);
        return true;
    }
    void refreshCurrent() override { ++refreshes; }
    void setChange(bool changed) override { this->changed = this->changed || changed; }
    void runWindowCommand(const QString& command) override { commands.append(command); }
    int visibleCount() override { return 3; }
    int logbookCount() override { return 7; }
    QString filterText() override { return filter; }

    FlightPtr current;
    QList<FlightPtr> ticked;
    QList<FlightPtr> inserted;
    int refreshes = 0;
    bool changed = false;
    QStringList commands;
    QString filter;
};

class EditorFixture : public FlightListFixture {
protected:
    void TearDown() override {
        delete editor;
        editor = nullptr;
        FlightListFixture::TearDown();
    }
    FlightEditor* makeStandard() {
        editor = createStandardEditor(editorHost);
        editor->resize(1100, editor->minimumHeight());
        return editor;
    }
    FlightEditor* makeJar() {
        editor = createJarEditor(editorHost);
        editor->resize(1100, editor->minimumHeight());
        return editor;
    }
    // The user types into a field: it takes the focus first, as the keyboard gives it.
    void typeInto(const QString& name, const QString& text) {
        QWidget* w = editor->control(name);
        ASSERT_TRUE(w) << name.toStdString();
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(w, &focus);
        if (auto* time = qobject_cast<SleTime*>(w))
            time->setText(text);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setEditText(text);
        else
            ADD_FAILURE() << "no text field " << name.toStdString();
    }
    void click(const QString& name) {
        auto* b = editor->control<QAbstractButton>(name);
        ASSERT_TRUE(b) << name.toStdString();
        b->click();
    }

    FakeEditorHost editorHost;
    FlightEditor* editor = nullptr;
};

}  // namespace vs::test
