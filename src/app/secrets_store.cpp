/*
 * Reads and writes secrets through QtKeychain jobs and switches to a table in memory when a job
 * fails. read() and write() share runOnly_: the first failure in either sets it, and that store
 * object then no longer asks the keychain. One static pointer holds the store in use, created on
 * first demand.
 */
#include "app/secrets_store.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "foundation/trace.h"

namespace vs {

namespace {

std::unique_ptr<SecretsStore>& installedStore() {
    static std::unique_ptr<SecretsStore> store;
    return store;
}

// Starts the job and waits for its end in a local event loop.
void runJob(QKeychain::Job& job) {
    // The callers own the job, on the stack or in a unique_ptr, and read its result afterwards; a
    // job deleting itself would be destroyed twice.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);  // never a plain file
    QEventLoop loop;
    // Connected before the start so that the end cannot be missed, which would leave exec()
    // waiting. Other events are still handled during the wait.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

}  // namespace

SecretsStore::~SecretsStore() = default;

KeychainSecretsStore::KeychainSecretsStore(const QString& service) : service_(service) {}

std::optional<QString> KeychainSecretsStore::read(const QString& key) {
    VS_SCOPE("KEYCHAINSECRETSSTORE:READ");
    if (!runOnly_) {
        const JobResult r = readJob(key);
        if (r.status == JobStatus::Ok) return r.secret;
        // A missing entry is a valid answer from a working keychain and does not trigger the
        // fallback.
        if (r.status == JobStatus::NotFound) return std::nullopt;
        // Nothing is lost yet: the user hears of it when a password cannot be stored.
        VS_TRACE(QStringLiteral("keychain not available:"), r.errorText);
        runOnly_ = true;
    }
    const auto it = thisRun_.constFind(key);
    if (it == thisRun_.constEnd()) return std::nullopt;
    return *it;
}

bool KeychainSecretsStore::write(const QString& key, const QString& secret) {
    VS_SCOPE("KEYCHAINSECRETSSTORE:WRITE");
    if (!runOnly_) {
        const JobResult r = writeJob(key, secret);
        // Deleting an entry that is not there is no failure.
        if (r.status != JobStatus::Failed) return true;
        VS_TRACE(QStringLiteral("keychain not available:"), r.errorText);
        runOnly_ = true;
    }
    if (secret.isEmpty()) {
        thisRun_.remove(key);
        return true;
    }
    thisRun_.insert(key, secret);
    if (!told_) {
        // Set before the box opens, so a write arriving while it is shown brings up no second one.
        told_ = true;
        zulMessageBox(pdbTxt(kNoKeychainText), pdbTxt(10064));
    }
    return false;
}

KeychainSecretsStore::JobResult KeychainSecretsStore::readJob(const QString& key) {
    QKeychain::ReadPasswordJob job(service_);
    job.setKey(key);
    runJob(job);
    JobResult r;
    switch (job.error()) {
        case QKeychain::NoError:
            r.status = JobStatus::Ok;
            r.secret = job.textData();
            break;
        case QKeychain::EntryNotFound:
            r.status = JobStatus::NotFound;
            break;
        // The status keeps its default, Failed.
        default:
            r.errorText = job.errorString();
            break;
    }
    return r;
}

KeychainSecretsStore::JobResult KeychainSecretsStore::writeJob(const QString& key,
                                                               const QString& secret) {
    std::unique_ptr<QKeychain::Job> job;
    if (secret.isEmpty()) {
        auto del = std::make_unique<QKeychain::DeletePasswordJob>(service_);
        job = std::move(del);
    } else {
        auto put = std::make_unique<QKeychain::WritePasswordJob>(service_);
        // The text is set while the concrete type is at hand; the base class serves for the steps
        // common to both jobs.
        put->setTextData(secret);
        job = std::move(put);
    }
    job->setKey(key);
    runJob(*job);
    JobResult r;
    switch (job->error()) {
        case QKeychain::NoError:
            r.status = JobStatus::Ok;
            break;
        case QKeychain::EntryNotFound:
            r.status = JobStatus::NotFound;
            break;
        default:
            r.errorText = job->errorString();
            break;
    }
    return r;
}

SecretsStore& secretsStore() {
    std::unique_ptr<SecretsStore>& store = installedStore();
    if (!store) store = std::make_unique<KeychainSecretsStore>();
    return *store;
}

// Destroys the previous store together with any secrets it held for this run only.
void setSecretsStore(std::unique_ptr<SecretsStore> store) {
    installedStore() = std::move(store);
}

}  // namespace vs
