// The files a walk of many runs puts back between its runs: whatever a run
// wrote, wrote over or removed, in the folder or a folder it made below it,
// the next run finds the files as they were kept.

#include "support/FolderSnapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using shell::testing::FolderSnapshot;

namespace {

// The ASSERT_TRUE below returns from this helper alone, so a caller runs on after a failed open
// with the failure recorded.
void write(const QString& path, const QByteArray& bytes)
{
    // QFile does not create folders, so the path is made first; the case that writes
    // data/module/cnbk0.cmu needs this.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every file below folder with its bytes.
QMap<QString, QByteArray> everything(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files are listed too, so a leftover with a leading dot shows up as a difference.
    // Folders are not listed, so an empty folder left behind goes unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Paths relative to folder are the keys. A file that cannot be opened is entered as "?" so
        // that it still counts as present.
        files.insert(QDir(folder).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    return files;
}

// One way a run can disturb the folder, with the text printed when putting it back fails.
struct RunWrites
{
    const char* what;
    std::function<void(const QString& folder)> writes;
};

} // namespace

TEST(FolderSnapshot, PutsBackWhatARunWroteWroteOverOrRemoved)
{
    // The same-length case swaps "template" for "TEMPLATE", 8 bytes each, so comparing file sizes
    // alone would miss it.
    const QList<RunWrites> runs = {
        {"a new file", [](const QString& f) { write(f + "/wide.cmu", "saved"); }},
        {"a file in a folder the run made", [](const QString& f) { write(f + "/data/module/cnbk0.cmu", "mine"); }},
        {"a kept file written over", [](const QString& f) { write(f + "/module/cnbk0.cmu", "changed"); }},
        {"a kept file written over with the same length",
         [](const QString& f) { write(f + "/module/cnbk0.cmu", "TEMPLATE"); }},
        {"a kept file removed", [](const QString& f) { QFile::remove(f + "/module/usbk0.umu"); }},
        {"a kept file made empty", [](const QString& f) { write(f + "/notes.txt", ""); }},
        {"every kind at once",
         [](const QString& f) {
             write(f + "/x", "1");
             write(f + "/module/cnbk0.cmu", "2");
             QFile::remove(f + "/notes.txt");
         }},
    };
    for (const RunWrites& run : runs) {
        // Each case gets a fresh folder, so one that is badly put back cannot spoil the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        write(dir.path() + "/module/cnbk0.cmu", "template");
        write(dir.path() + "/module/usbk0.umu", "another");
        write(dir.path() + "/notes.txt", "not empty");
        // The expected state is read independently of FolderSnapshot, and before the run touches
        // anything.
        const QMap<QString, QByteArray> kept = everything(dir.path());
        const FolderSnapshot snapshot(dir.path());
        run.writes(dir.path());
        // An empty list means putBack had no path to report.
        EXPECT_EQ(snapshot.putBack(), QStringList()) << run.what;
        EXPECT_EQ(everything(dir.path()), kept) << run.what;
    }
}

TEST(FolderSnapshot, AFolderThatDidNotExistIsPutBackEmpty)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/data";
    // The snapshot is taken while the folder is still missing; write then creates it together with
    // the file.
    const FolderSnapshot snapshot(folder);
    write(folder + "/walk.usf", "record");
    EXPECT_EQ(snapshot.putBack(), QStringList());
    // everything sees files alone, so the test holds whether the folder itself stays or goes.
    EXPECT_TRUE(everything(folder).isEmpty());
}
