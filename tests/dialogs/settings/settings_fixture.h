#pragma once
// What the tests of the settings and statistics dialogs start from: English texts, a
// temporary program folder with settings of their own (written once, so that a write shows
// in the file), a memory store for passwords, a main logbook, and a helper that works a
// modal dialog while it is open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "app/config.h"
#include "app/language.h"
#include "app/secrets_store.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "logbook/logbuch.h"
#include "test_support.h"
#include "../../ui/ui_test_helpers.h"
#include "ui/menus/pictures.h"
#include "ui/object_dialog.h"

namespace vs::test {

class MemorySecretsStore : public SecretsStore {
public:
    explicit MemorySecretsStore(QHash<QString, QString>* secrets) : secrets_(secrets) {}
    std::optional<QString> read(const QString& key) override {
        if (!secrets_->contains(key)) return std::nullopt;
        return secrets_->value(key);
    }
    bool write(const QString& key, const QString& secret) override {
        if (secret.isEmpty())
            secrets_->remove(key);
        else
            secrets_->insert(key, secret);
        return true;
    }

private:
    QHash<QString, QString>* secrets_;
};

// The logbook's values as the settings dialog binds them ("LB_COUNTSTART").
class TestLogbookProperties : public QObject {
public:
    TestLogbookProperties() { setProperty("countStart", qint64(0)); }
    qint64 countStart() const { return property("countStart").toLongLong(); }
};

class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedTexts_ = currentTexts();
        resetLanguages();
        setLanguageFileLookup(
            [](const QString& code) { return QStringLiteral(":/lang/LB.") + code; });
        ASSERT_TRUE(setLanguage(QStringLiteral("ENGLISH")));
        installMenuResources();
        setSecretsStore(std::make_unique<MemorySecretsStore>(&secrets));
        QDir().mkpath(dataDir());
        config = Config::create();
        config->igcPilot = QStringLiteral("Anna");
        config->igcUploadPassword = QStringLiteral("s3cret");
        setCurrentConfig(config);
        ASSERT_TRUE(config->writeToFile());
        DlgObjectAbstract::setLogbookObject(&logbookProperties);
    }
    void TearDown() override {
        DlgObjectAbstract::setLogbookObject(nullptr);
        setCurrentConfig(nullptr);
        setSecretsStore(nullptr);
        resetLanguages();
        setCurrentTexts(savedTexts_);
    }

    QByteArray settingsFile() const {
        QFile f(config->fullPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs work on the first modal dialog of type T once it is shown; the dialog must end
    // itself through work (OK or Cancel). Fails the test when none appears.
    template <typename T>
    static void whenShown(std::function<void(T&)> work) {
        test::whenShown<T>(std::move(work));
    }

    TempProgramFolder program;
    ScriptedUi ui;
    QHash<QString, QString> secrets;
    std::shared_ptr<Config> config;
    TestLogbookProperties logbookProperties;

private:
    TextTable savedTexts_;
};

}  // namespace vs::test
