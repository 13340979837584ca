#pragma once
// Where the program keeps passwords: the desktop's keychain, never a file of ours, the log
// or the trace. Secrets are stored under a key name (the settings field's name).
//
// The keychain store falls back to keeping a secret in memory for this run only when no
// keychain service answers; the user is told so once per run.

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace vs {

class SecretsStore {
public:
    virtual ~SecretsStore();
    // The stored secret; nullopt when the store holds none under the key.
    virtual std::optional<QString> read(const QString& key) = 0;
    // Stores the secret; an empty secret removes the entry. FALSE when it was not stored
    // (the store may still keep it for this run).
    virtual bool write(const QString& key, const QString& secret) = 0;
};

// The keychain through QtKeychain; each call waits for its job in a local event loop.
class KeychainSecretsStore : public SecretsStore {
public:
    explicit KeychainSecretsStore(const QString& service = QStringLiteral("Volatiscriptor"));
    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& secret) override;

    // TRUE once a job failed and secrets are kept for this run only.
    bool runOnly() const { return runOnly_; }

protected:
    enum class JobStatus { Ok, NotFound, Failed };
    struct JobResult {
        JobStatus status = JobStatus::Failed;
        QString secret;
        QString errorText;
    };
    // The keychain jobs; an empty secret deletes the entry.
    virtual JobResult readJob(const QString& key);
    virtual JobResult writeJob(const QString& key, const QString& secret);

private:
    QString service_;
    bool runOnly_ = false;
    bool told_ = false;
    QHash<QString, QString> thisRun_;  // secrets the keychain could not take
};

// The process's store: the keychain until another one is installed.
SecretsStore& secretsStore();
// Installs a store (tests install a fake); null restores the keychain store.
void setSecretsStore(std::unique_ptr<SecretsStore> store);

// Number of the text shown once per run when no keychain service answers.
inline constexpr int kNoKeychainText = 90010;

}  // namespace vs
