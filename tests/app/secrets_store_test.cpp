/*
 * Tests the keychain-backed secrets store without a real keychain. ScriptedKeychain overrides the
 * read and write jobs and answers them from a hash, while the public read and write of the base
 * class stay under test. One case has a running service; the other shows that after a failed job
 * the store keeps secrets in memory for the run.
 */
#include "app/secrets_store.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vs {
namespace {

// The keychain store with its jobs answered here instead of by a keychain service.
class ScriptedKeychain : public KeychainSecretsStore {
public:
    bool serviceRuns = true;
    QHash<QString, QString> entries;
    // Counts failed jobs too, so a test can tell whether the service was asked at all.
    int jobs = 0;

protected:
    JobResult readJob(const QString& key) override {
        ++jobs;
        // Failed means that no service answered; NotFound below is a proper answer about a missing
        // key.
        if (!serviceRuns) return {JobStatus::Failed, {}, QStringLiteral("no service")};
        if (!entries.contains(key)) return {JobStatus::NotFound, {}, {}};
        return {JobStatus::Ok, entries.value(key), {}};
    }
    JobResult writeJob(const QString& key, const QString& secret) override {
        ++jobs;
        if (!serviceRuns) return {JobStatus::Failed, {}, QStringLiteral("no service")};
        // An empty secret stands for deletion. A missing key gives NotFound, which write still
        // reports as success.
        if (secret.isEmpty()) {
            if (!entries.remove(key)) return {JobStatus::NotFound, {}, {}};
        } else {
            entries.insert(key, secret);
        }
        return {JobStatus::Ok, {}, {}};
    }
};

TEST(KeychainSecretsStoreTest, StoresReadsAndDeletesThroughTheKeychain) {
    test::ScriptedUi ui;
    ScriptedKeychain store;
    EXPECT_FALSE(store.read("A").has_value());
    EXPECT_TRUE(store.write("A", "secret"));
    EXPECT_EQ(store.entries.value("A"), "secret");
    EXPECT_EQ(store.read("A"), QString("secret"));
    EXPECT_TRUE(store.write("A", ""));
    EXPECT_TRUE(store.write("A", ""));  // deleting a missing entry is no failure
    EXPECT_FALSE(store.read("A").has_value());
    EXPECT_FALSE(store.runOnly());
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST(KeychainSecretsStoreTest, WithoutServiceKeepsSecretsForThisRunAndTellsOnce) {
    test::ScriptedUi ui;
    ScriptedKeychain store;
    store.serviceRuns = false;

    // This read is the one job that fails and switches the store to memory; everything after it
    // runs without a job.
    EXPECT_FALSE(store.read("A").has_value());  // nothing lost yet: no message
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(store.runOnly());

    // False says that the secret will not outlast the run, although it can be read back below.
    EXPECT_FALSE(store.write("A", "one"));
    EXPECT_FALSE(store.write("B", "two"));
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes[0].text.contains(QString::number(kNoKeychainText)));
    EXPECT_EQ(store.read("A"), QString("one"));
    EXPECT_EQ(store.read("B"), QString("two"));
    EXPECT_TRUE(store.entries.isEmpty());
    EXPECT_EQ(store.jobs, 1);  // the service is not asked again in this run
    EXPECT_TRUE(store.write("A", ""));
    EXPECT_FALSE(store.read("A").has_value());
}

}  // namespace
}  // namespace vs
