/*
 * Packs files into zip archives, extracts chosen entries and lists entry names, all through
 * libzip. createZip resolves its list to files and queues them; the data is read and written only
 * in zip_close, so the progress and cancel callbacks must be registered before it. unzipSingleFile
 * first checks each wanted entry's name, link status and declared size, then lets extractEntry
 * copy it through a temporary file. The two listing functions apply the same name and link checks.
 * FileEvents carries progress and cancellation between this work and a window that may be absent.
 */
#include "foundation/zip_archive.h"

#include <zip.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/value.h"

namespace vs {

namespace {

// Discarding closes the archive without writing, so an early return drops all queued changes and
// leaves the file on disk as it was.
struct ZipDiscard {
    void operator()(zip_t* za) const {
        if (za) zip_discard(za);
    }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

// Reports the files of the archive's work one by one: the total first, then each file as
// it begins, with its name as the detail.
class FileEvents {
public:
    // The pointer is borrowed and may be null, in which case reports vanish and cancelled() stays
    // false. The owner must outlive this object.
    explicit FileEvents(ZipProgress* progress) : progress_(progress) {}
    void total(qint64 files) {
        if (progress_) progress_->event(ZipEvent::TotalFiles, QString(), files);
    }
    void begin(const QString& name) {
        if (!progress_) return;
        progress_->event(ZipEvent::New, name, 0);
        progress_->message(0, name);
    }
    // Work within a file; lets the window answer its cancel button meanwhile.
    void working(qint64 bytes) {
        if (progress_) progress_->event(ZipEvent::Update, QString(), bytes);
    }
    // Once the user has cancelled, the failures that follow are a result of that and are not shown
    // as errors.
    void error(qint64 code, const QString& text) {
        if (progress_ && !cancelled()) progress_->message(code, text);
    }
    bool cancelled() const { return progress_ && progress_->cancelled(); }
    void end() {
        if (progress_) progress_->event(ZipEvent::End, QString(), 0);
    }

private:
    ZipProgress* progress_;
};

// Packing writes every file at the archive's close; the layer reports the share of the
// bytes written, and each file begins once the bytes before it are through.
struct PackProgress {
    // names and starts run in parallel, with starts in ascending order. begun counts the files
    // already announced and so is the index of the next one.
    FileEvents* events;
    QStringList names;
    QList<double> starts;  // share of all bytes before each file
    int begun = 0;
};

// One call may announce several files. With sizes 100, 300 and 600 the starts are 0, 0.1 and 0.4,
// so a fraction of 0.45 after the first file announces the second and third together. When no file
// begins, an empty progress report still goes out so that the window can react to its cancel
// button.
void onPackProgress(zip_t*, double fraction, void* state) {
    auto* p = static_cast<PackProgress*>(state);
    const int before = p->begun;
    while (p->begun < p->names.size() && p->starts[p->begun] <= fraction)
        p->events->begin(p->names[p->begun++]);
    if (p->begun == before) p->events->working(0);
}

// A nonzero answer makes zip_close give up and fail.
int onPackCancel(zip_t*, void* state) {
    return static_cast<PackProgress*>(state)->events->cancelled() ? 1 : 0;
}

// The archive's path as it is: on this system letter case makes another path, one the
// pilot would look for in vain.
std::unique_ptr<ZipProgress> startArchiveProgress(int firstText, const QString& archive) {
    ProgressSpec spec;
    spec.lines = {pdbTxt(firstText), archive + QStringLiteral(" -"), pdbTxt(10026)};
    spec.steps = 100;
    std::unique_ptr<ZipProgress> progress = ui().startZipProgress(spec);
    // There may be no window at all; the callers pass the null pointer on to FileEvents, which
    // copes with it.
    if (progress) progress->enableCancel(true);
    return progress;
}

// Reads the handle's latest error, so it must be called before another operation on the handle or
// its release.
QString zipErrorOf(zip_t* za) {
    return QString::fromUtf8(zip_strerror(za));
}

// Brackets do not count as wildcards here, so a name such as a[1].txt is looked up literally.
bool hasWildcard(const QString& name) {
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// "*.*" is widened to "*" so that it also finds names without a dot, as it does on Windows. The
// expression is unanchored and needs matchesMask to demand a full match.
QRegularExpression maskExpression(const QString& mask) {
    const QString m = mask == QStringLiteral("*.*") ? QStringLiteral("*") : mask;
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                  m, QRegularExpression::UnanchoredWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption);
}

// Requires the match to cover the whole name. "*.txt" matches just the first 5 of the 9 characters
// of a.txt.bak, so that name is refused.
bool matchesMask(const QString& name, const QRegularExpression& mask) {
    const auto m = mask.match(name);
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == name.size();
}

// A leading dot marks the files and folders that are left out unless zipopt::kSystem is set.
bool isHidden(const QString& name) {
    return name.startsWith(QLatin1Char('.'));
}

// Hidden entries are included, so callers must filter them. Sorting by name without regard to case
// gives the files a steady order in the archive.
QFileInfoList sortedEntries(const QString& folder) {
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
}

// Whether a search of the (absolute) name finds anything, as a directory search does.
bool searchFinds(const QString& path) {
    // With a wildcard, folders and hidden names count as found too, so a path can pass here and
    // still contribute no file later.
    const QFileInfo info(path);
    if (!hasWildcard(info.fileName())) return info.exists();
    const QRegularExpression mask = maskExpression(info.fileName());
    for (const QFileInfo& e : sortedEntries(info.absolutePath()))
        if (matchesMask(e.fileName(), mask)) return true;
    return false;
}

// Adds a folder's own files before those of its subfolders. The mask applies to file names alone:
// with "*.txt" a subfolder called data is still entered.
void collectFolder(const QString& folder, const QRegularExpression& mask, quint32 options,
                   QStringList& files) {
    const bool system = options & zipopt::kSystem;
    const QFileInfoList entries = sortedEntries(folder);
    for (const QFileInfo& e : entries) {
        // isFile follows links, so a linked file is packed with the content it points to, whereas
        // linked folders are skipped below.
        if (!e.isFile() || (!system && isHidden(e.fileName()))) continue;
        if (matchesMask(e.fileName(), mask)) files << e.absoluteFilePath();
    }
    if (!(options & zipopt::kRecurseDirs)) return;
    // Linked folders are not followed, so a link cannot pull a whole other tree in.
    for (const QFileInfo& e : entries)
        if (e.isDir() && !e.isSymLink() && (system || !isHidden(e.fileName())))
            collectFolder(e.absoluteFilePath(), mask, options, files);
}

// Every file an entry of the file list stands for, under the archive's final options.
void collectArchiveFiles(const QString& path, quint32 options, QStringList& files) {
    // A file named outright is taken even when it is hidden, since the filter works only inside
    // collectFolder. A folder stands for the files in it. Wildcards are recognised in the last
    // path component alone.
    const QFileInfo info(path);
    if (!hasWildcard(info.fileName())) {
        if (info.isFile())
            files << info.absoluteFilePath();
        else if (info.isDir())
            collectFolder(info.absoluteFilePath(), maskExpression(QStringLiteral("*")), options,
                          files);
        return;
    }
    collectFolder(info.absolutePath(), maskExpression(info.fileName()), options, files);
}

// Without kDirNames, files from different folders can get the same name, and createZip then keeps
// the first.
QString storedName(const QString& file, const QDir& root, quint32 options) {
    const QFileInfo info(file);
    if (!(options & zipopt::kDirNames)) return info.fileName();
    const QString relative = root.relativeFilePath(info.absoluteFilePath());
    // A file outside the root would get a name with "..", which isSafeZipEntryName refuses on
    // reading. It is stored under its full path without the leading slash instead: with root
    // /data/a, the file /data/b/x.txt becomes data/b/x.txt, while /data/a/sub/y.txt is simply
    // sub/y.txt.
    if (relative.startsWith(QStringLiteral("../")) || QDir::isAbsolutePath(relative)) {
        QString name = QDir::cleanPath(info.absoluteFilePath());
        while (name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
        return name;
    }
    return relative;
}

bool isLinkEntry(zip_t* za, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // When the attributes cannot be read the entry counts as a link, so callers leave it out.
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return true;
    // Entries made on Unix keep the file mode in the upper 16 bits. A link with mode octal 120777
    // has 0xA1FF there, and masking with S_IFMT leaves S_IFLNK.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// libzip returns the name as UTF-8 after guessing its stored encoding. A failed lookup gives an
// empty name, which isSafeZipEntryName refuses.
QString entryName(zip_t* za, zip_uint64_t index) {
    const char* name = zip_get_name(za, index, ZIP_FL_ENC_GUESS);
    return name ? QString::fromUtf8(name) : QString();
}

// Gives a null handle on failure and drops the error code, as its callers just answer with an
// empty result.
ZipHandle openForReading(const QString& archive) {
    int error = 0;
    return ZipHandle(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error));
}

// The entry's content to the target, through a temporary file beside it. An entry that
// expands beyond its declared size is refused: the temporary file goes, the target stays.
bool extractEntry(zip_t* za, zip_uint64_t index, qint64 declared, const QString& target,
                  FileEvents& events) {
    const QString folder = stripDir(target, false, true);
    if (!folder.isEmpty() && !QDir().mkpath(folder)) return false;

    // The temporary file lies in the target's folder because a rename replaces a file in one step
    // only within one file system. Until auto-removal is switched off at the end, each early
    // return deletes it.
    QTemporaryFile out(folder + QLatin1Char('.') + stripDir(target, true) +
                       QStringLiteral(".XXXXXX"));
    if (!out.open()) return false;
    zip_file_t* in = zip_fopen_index(za, index, 0);
    if (!in) {
        events.error(zip_error_code_zip(zip_get_error(za)), zipErrorOf(za));
        return false;
    }
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    bool ok = true;
    qint64 written = 0;
    for (;;) {
        const zip_int64_t n =
            zip_fread(in, buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (n < 0) {
            // Damaged data or a wrong checksum.
            events.error(zip_error_code_zip(zip_file_get_error(in)),
                         QString::fromUtf8(zip_file_strerror(in)));
            ok = false;
            break;
        }
        if (n == 0) break;
        // Reported before the cancel check, because this call gives the window its chance to
        // notice the button.
        events.working(n);
        if (events.cancelled()) {
            ok = false;
            break;
        }
        // Counted before writing, so no more than the declared size reaches the disk. With 100000
        // bytes declared, a full second chunk brings the count to 131072 and ends the work before
        // that chunk is written.
        written += n;
        if (written > declared) {
            VS_TRACE(target + QStringLiteral(": entry larger than declared, not extracted"));
            ok = false;
            break;
        }
        if (out.write(buffer.constData(), n) != n) {
            ok = false;
            break;
        }
    }
    if (zip_fclose(in) != 0) ok = false;
    // flush hands Qt's buffer to the system and fdatasync puts it on the disk. Both must come
    // before the rename, or a power loss could leave the target name on incomplete content.
    if (!ok || !out.flush() || ::fdatasync(out.handle()) != 0) return false;
    // Temporary files are created readable by their owner alone; the final rights (0644) are set
    // before the file appears under the target name.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // std::rename replaces an existing target, which QFile::rename would refuse to do.
    if (std::rename(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0)
        return false;
    out.setAutoRemove(false);
    return true;
}

}  // namespace

// Accepts relative names with forward slashes. Absolute paths, backslashes, drive prefixes such as
// C: and a ".." component are refused, while a..b passes because whole components are compared.
// Folder entries ending in a slash pass too.
bool isSafeZipEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter()) return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (part == QStringLiteral("..")) return false;
    return name != QStringLiteral(".");
}

bool createZip(const QString& archive, const QString& baseFolder, const QVariantList& entries,
               bool eraseFirst, bool noFolderNames, bool* cancelled) {
    VS_SCOPE("CREATEZIP");
    // Relative entries are resolved against the current folder unless baseFolder names an existing
    // one.
    QDir root = QDir::current();
    if (!baseFolder.isEmpty() && QFileInfo(baseFolder).isDir()) {
        root = QDir(baseFolder);
        VS_TRACE(root.absolutePath());
    }
    std::unique_ptr<ZipProgress> progress = startArchiveProgress(20009, archive);
    FileEvents events(progress.get());

    const bool result = protect(
        [&] {
            const QString archivePath = QFileInfo(archive).absoluteFilePath();
            int error = 0;
            // Without eraseFirst an existing archive is opened and extended, and entries of the
            // same name are replaced below. No handle exists after a failure, so the message text
            // has to be built from the bare error code.
            ZipHandle za(zip_open(QFile::encodeName(archivePath).constData(),
                                  ZIP_CREATE | (eraseFirst ? ZIP_TRUNCATE : 0), &error));
            if (!za) {
                VS_TRACE(QStringLiteral("zip_open ") + QString::number(error));
                zip_error_t why;
                zip_error_init_with_code(&why, error);
                events.error(error, archivePath + QStringLiteral(": ") +
                                        QString::fromUtf8(zip_error_strerror(&why)));
                zip_error_fini(&why);
                return false;
            }

            // The options are those of the last entry that finds a file; they apply to all.
            quint32 options = 0;
            QStringList list;
            for (const QVariant& entry : entries) {
                if (kindOf(entry) == Kind::Array) {
                    const QVariantList pair = entry.toList();
                    if (pair.isEmpty()) continue;
                    const QString path = root.absoluteFilePath(pair[0].toString());
                    if (!searchFinds(path)) continue;
                    // An array entry replaces the options as a whole, and one without a second
                    // element leaves them unchanged.
                    if (pair.size() >= 2) options = pair[1].toUInt();
                    list << path;
                } else if (kindOf(entry) == Kind::Text) {
                    const QString path = root.absoluteFilePath(entry.toString());
                    if (!searchFinds(path)) continue;
                    // A text entry adjusts the current options: it clears three flags and, unless
                    // noFolderNames is set, adds folder names and recursion. Other flags from an
                    // earlier array entry remain.
                    options &= ~(zipopt::kSeparateDirs | zipopt::kForceDos | zipopt::kSystem);
                    if (!noFolderNames) options |= zipopt::kDirNames | zipopt::kRecurseDirs;
                    list << path;
                }
            }

            // Expansion waits until the loop above has settled the options, because they decide
            // about hidden files and recursion for each path.
            QStringList files;
            for (const QString& path : list) collectArchiveFiles(path, options, files);

            // Comparing canonical paths also recognises the archive when it is reached through a
            // link. The canonical path is empty while the archive does not exist yet.
            const QString archiveCanonical = QFileInfo(archivePath).canonicalFilePath();
            QSet<QString> stored;
            PackProgress pack{&events, {}, {}, 0};
            QList<qint64> sizes;
            for (const QString& file : files) {
                const QFileInfo info(file);
                if (info.absoluteFilePath() == archivePath ||
                    (!archiveCanonical.isEmpty() && info.canonicalFilePath() == archiveCanonical))
                    continue;  // never pack the archive into itself
                const QString name = storedName(file, root, options);
                if (stored.contains(name)) {
                    VS_TRACE(name + QStringLiteral(" twice, kept once"));
                    continue;
                }
                stored.insert(name);
                // Adds an entry for each parent folder, outermost first: a/b/c.txt yields a/ and
                // then a/b/. The lookup skips folders already in the archive or added for an
                // earlier file.
                if ((options & zipopt::kSeparateDirs) && (options & zipopt::kDirNames)) {
                    qsizetype slash = name.indexOf(QLatin1Char('/'));
                    while (slash > 0) {
                        const QByteArray folder = name.left(slash + 1).toUtf8();
                        if (zip_name_locate(za.get(), folder.constData(), 0) < 0)
                            zip_dir_add(za.get(), folder.constData(), ZIP_FL_ENC_UTF_8);
                        slash = name.indexOf(QLatin1Char('/'), slash + 1);
                    }
                }
                // This only registers the whole file as a source. Its content is read during
                // zip_close, so the file must still be there then.
                zip_source_t* source =
                    zip_source_file(za.get(), QFile::encodeName(file).constData(), 0, 0);
                if (!source) {
                    events.error(zip_error_code_zip(zip_get_error(za.get())), zipErrorOf(za.get()));
                    return false;
                }
                const zip_int64_t index = zip_file_add(za.get(), name.toUtf8().constData(), source,
                                                       ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
                if (index < 0) {
                    // A successful add passes the source to the archive; only after a failed one
                    // must it be freed here.
                    zip_source_free(source);
                    VS_TRACE(name + QStringLiteral(": ") + zipErrorOf(za.get()));
                    events.error(zip_error_code_zip(zip_get_error(za.get())),
                                 name + QStringLiteral(": ") + zipErrorOf(za.get()));
                    return false;
                }
                // Level 1 is the fastest deflate setting and trades size for speed.
                zip_set_file_compression(za.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                         1);
                pack.names << name;
                // An empty file counts as one byte, so each file has its own starting share and
                // the sum is not zero when there are files. Sizes 0 and 99 count as 1 and 99,
                // giving starts of 0 and 0.01.
                sizes << qMax(qint64(1), info.size());
            }

            qint64 allBytes = 0;
            for (qint64 size : sizes) allBytes += size;
            for (qint64 before = 0; qint64 size : sizes) {
                pack.starts << static_cast<double>(before) / static_cast<double>(allBytes);
                before += size;
            }
            events.total(pack.names.size());
            // libzip reports again once the share has grown by 0.001. Both callbacks get the
            // address of pack, which must stay valid and unchanged in size until zip_close
            // returns.
            zip_register_progress_callback_with_state(za.get(), 0.001, onPackProgress, nullptr,
                                                      &pack);
            zip_register_cancel_callback_with_state(za.get(), onPackCancel, nullptr, &pack);
            // The archive is written to a temporary file and renamed into place here; a
            // cancel leaves the old archive as it was.
            if (zip_close(za.get()) != 0) {
                // After a failed close the handle is still valid: its error can be read here, and
                // the deleter then discards it.
                VS_TRACE(zipErrorOf(za.get()));
                events.error(zip_error_code_zip(zip_get_error(za.get())),
                             archivePath + QStringLiteral(": ") + zipErrorOf(za.get()));
                return false;
            }
            // A successful zip_close has already freed the handle, so the deleter must not see it
            // again.
            za.release();
            // Files the layer wrote without a report (small ones) began all the same.
            while (pack.begun < pack.names.size()) events.begin(pack.names[pack.begun++]);
            // libzip leaves no file behind for an archive without entries, so a list that matched
            // nothing answers false.
            return QFileInfo::exists(archivePath);
        },
        [](const Error&) { return false; });

    // Set just when the cancel made the work fail; a click that came too late to stop the archive
    // does not count.
    if (cancelled) *cancelled = !result && events.cancelled();
    events.end();
    if (progress) progress->end();
    return result;
}

bool unzipSingleFile(const QString& archive, const QString& target) {
    return unzipSingleFile(archive, QStringList{target});
}

// Answers true only when each target was extracted. One failure does not stop the others, so some
// files may be in place although the answer is false.
bool unzipSingleFile(const QString& archive, const QStringList& targets) {
    VS_SCOPE("UNZIPSINGLEFILE");
    if (targets.isEmpty()) return false;
    std::unique_ptr<ZipProgress> progress = startArchiveProgress(14171, archive);
    FileEvents events(progress.get());

    const bool result = protect(
        [&] {
            int error = 0;
            ZipHandle za(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error));
            // A missing archive is the caller's to judge; only one that cannot be read is told.
            if (!za && error == ZIP_ER_NOENT) return false;
            if (!za) {
                zip_error_t why;
                zip_error_init_with_code(&why, error);
                events.error(error, archive + QStringLiteral(": ") +
                                        QString::fromUtf8(zip_error_strerror(&why)));
                zip_error_fini(&why);
                return false;
            }
            const zip_int64_t count = zip_get_num_entries(za.get(), 0);

            // Only an entry stored under exactly the asked name, as a plain file, goes out.
            QList<zip_int64_t> found;
            QList<qint64> sizes;
            qint64 total = 0;
            for (const QString& target : targets) {
                const QString name = stripDir(target, true);
                zip_int64_t index = -1;
                if (isSafeZipEntryName(name)) {
                    // The comparison is exact and covers the full stored name, including case and
                    // folders. The first match wins when a name occurs twice.
                    for (zip_int64_t i = 0; i < count && index < 0; ++i)
                        if (entryName(za.get(), i) == name) index = i;
                }
                if (index >= 0 && isLinkEntry(za.get(), index)) {
                    VS_TRACE(name + QStringLiteral(": link, not extracted"));
                    index = -1;
                }
                // Only what the archive declares is unpacked, and all of it within the
                // limit: a small download must not fill the disk.
                zip_stat_t st;
                // -1 marks a size that is undeclared or above the limit. The valid flag must be
                // tested first, since st.size means nothing without it.
                qint64 size = -1;
                if (index >= 0 && zip_stat_index(za.get(), index, 0, &st) == 0 &&
                    (st.valid & ZIP_STAT_SIZE) && st.size <= zip_uint64_t(kMaxUnpackedBytes))
                    size = static_cast<qint64>(st.size);
                if (index >= 0 && size < 0) {
                    VS_TRACE(name + QStringLiteral(": no size or too large, not extracted"));
                    index = -1;
                }
                if (index >= 0) total += size;
                // Rejected entries are recorded as -1 too, which keeps found and sizes in step
                // with targets for the extraction loop.
                found << index;
                sizes << size;
            }
            // Checked before anything is written. Two entries of three fifths of the limit each
            // pass on their own but are refused together.
            if (total > kMaxUnpackedBytes) {
                VS_TRACE(archive + QStringLiteral(": entries too large, nothing extracted"));
                return false;
            }

            qint64 present = 0;
            for (zip_int64_t index : found) present += index >= 0 ? 1 : 0;
            events.total(present);
            bool all = true;
            for (int i = 0; i < targets.size(); ++i) {
                // After a cancel the remaining targets are no longer announced or extracted, only
                // traced as not extracted, and the result becomes false.
                if (found[i] >= 0 && !events.cancelled()) events.begin(stripDir(targets[i], true));
                if (found[i] < 0 || events.cancelled() ||
                    !extractEntry(za.get(), found[i], sizes[i], targets[i], events)) {
                    VS_TRACE(targets[i] + QStringLiteral(" not extracted"));
                    all = false;
                }
            }
            return all;
        },
        [](const Error&) { return false; });

    events.end();
    if (progress) progress->end();
    return result;
}

// Looks at the first entry alone: when that one is refused the answer is empty, even if later
// entries would pass.
QString getFirstFileInZip(const QString& archive) {
    VS_SCOPE("GETFIRSTFILEINZIP");
    return protect(
        [&] {
            ZipHandle za = openForReading(archive);
            if (!za || zip_get_num_entries(za.get(), 0) < 1) return QString();
            const QString name = entryName(za.get(), 0);
            if (!isSafeZipEntryName(name) || isLinkEntry(za.get(), 0)) {
                VS_TRACE(name + QStringLiteral(": unsafe entry name"));
                return QString();
            }
            return name;
        },
        [](const Error&) { return QString(); });
}

QStringList getFilesInZip(const QString& archive) {
    VS_SCOPE("GETFILESINZIP");
    return protect(
        [&] {
            QStringList names;
            ZipHandle za = openForReading(archive);
            if (!za) return names;
            const zip_int64_t count = zip_get_num_entries(za.get(), 0);
            for (zip_int64_t i = 0; i < count; ++i) {
                const QString name = entryName(za.get(), i);
                // Refused entries are left out without a trace line, so the list can be shorter
                // than the archive's entry count. An unreadable archive and an empty one both give
                // an empty list.
                if (isSafeZipEntryName(name) && !isLinkEntry(za.get(), i)) names.append(name);
            }
            return names;
        },
        [](const Error&) { return QStringList(); });
}

}  // namespace vs
