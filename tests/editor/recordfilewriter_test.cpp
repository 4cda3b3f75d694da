// The record file writer both editor windows save through, on its own: a save
// leaves exactly its bytes (none of a longer old file), an append puts the
// head only before a file's first record, and every refused step (a folder
// in the way, a full disk at once or mid-record, the flush, the rename)
// leaves the file as it was, with no temporary file beside it and a reason.

#include <gtest/gtest.h>

#include "FailingWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

using editor::RecordFileWriter;
using editortest::FailingWriter;

namespace {

// The head is 2 bytes and the record 24, so the room values in the refusal cases fall at known
// places: 2 stops exactly between head and record, and 10 stops eight bytes into the record.
const QByteArray kHead("\xFF\xFE", 2);
const QByteArray kRecord("00024nam0 22000250  4500");

// Gives an empty array for a file that can't be opened as well as for an empty one. A test that
// must tell a missing file from an empty file therefore needs its own existence check.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(RecordFileWriter, SavesAndAppends)
{
    struct Case
    {
        const char* name;
        bool append;
        const char* before; // nullptr: no file yet
        QByteArray head;
        QByteArray after;
    };
    // In the last case the expected bytes hold the head once, from the old file, although the same
    // head is passed again. The empty-file case expects the head, so what counts is whether the
    // file has bytes, not whether it exists.
    const Case cases[] = {
        {"save a new file", false, nullptr, kHead, kHead + kRecord},
        {"save over a longer file", false, "an old record that is longer than the new one", kHead,
         kHead + kRecord},
        {"save without a head", false, "old", QByteArray(), kRecord},
        {"append to a new file", true, nullptr, kHead, kHead + kRecord},
        {"append to an empty file", true, "", kHead, kHead + kRecord},
        {"append to a file with a record", true, "\xFF\xFEold", kHead, QByteArray("\xFF\xFEold") + kRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/record.csu");
        // A null pointer leaves the folder empty, while "" still creates a file of zero bytes; the
        // two append cases depend on that difference.
        if (c.before) {
            // The QFile lives in this block so that its destructor flushes and closes it before
            // the writer opens the same path.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(c.before);
        }
        RecordFileWriter writer;
        QString error;
        const bool written = c.append ? writer.appendToFile(path, c.head, kRecord, &error)
                                      : writer.replaceFile(path, c.head, kRecord, &error);
        EXPECT_TRUE(written) << error.toStdString();
        EXPECT_EQ(fileBytes(path), c.after);
        // Hidden files are listed too, so a leftover temporary file would show even under a dot
        // name.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("record.csu")});
    }
}

TEST(RecordFileWriter, ARefusedStepKeepsTheFileAsItWas)
{
    struct Case
    {
        const char* name;
        bool append;
        bool existing;
        FailingWriter::Step step;
        qint64 room;        // bytes the disk takes before it refuses (Write only)
        const char* reason; // nullptr: the system's own words
    };
    const Case cases[] = {
        {"save, disk full at once", false, true, FailingWriter::Write, 0, "磁盘已满或无法写入"},
        {"save, disk full after the head", false, true, FailingWriter::Write, 2, "磁盘已满或无法写入"},
        {"save, disk full mid-record", false, true, FailingWriter::Write, 10, "磁盘已满或无法写入"},
        {"save, flush refused", false, true, FailingWriter::Flush, 0, "磁盘已满或无法写入"},
        {"save, rename refused", false, true, FailingWriter::Commit, 0, "无法替换原文件"},
        {"save of a new file, disk full", false, false, FailingWriter::Write, 10, "磁盘已满或无法写入"},
        {"append, disk full mid-record", true, true, FailingWriter::Write, 10, "磁盘已满或无法写入"},
        {"append, flush refused", true, true, FailingWriter::Flush, 0, "磁盘已满或无法写入"},
        {"append to a new file, disk full after the head", true, false, FailingWriter::Write, 2,
         "磁盘已满或无法写入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/record.csu");
        // At 28 bytes this is two longer than head plus record, so a writer that overwrote the old
        // bytes in place would leave a mixture the comparison below catches.
        const QByteArray old = kHead + QByteArray("an older and longer record");
        if (c.existing) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        // Built anew for each case, so the room used up by one case can't carry over to the next.
        FailingWriter writer(c.step, c.room);
        QString error;
        EXPECT_FALSE(c.append ? writer.appendToFile(path, kHead, kRecord, &error)
                              : writer.replaceFile(path, kHead, kRecord, &error));
        // This check must stand beside the byte comparison: for a new file that comparison expects
        // an empty array, which an empty leftover file would satisfy too.
        EXPECT_EQ(QFileInfo::exists(path), c.existing);
        EXPECT_EQ(fileBytes(path), c.existing ? old : QByteArray());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.existing ? QStringList{QStringLiteral("record.csu")} : QStringList());
        EXPECT_EQ(error, QString::fromUtf8(c.reason));
    }
}

TEST(RecordFileWriter, AFolderInTheWay)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/record.csu");
    // Makes a directory under the very name the record is to be written to, so the path exists but
    // can't be opened as a file.
    ASSERT_TRUE(QDir().mkpath(path));
    RecordFileWriter writer;
    // Both calls use the same folder, so the refused replace must leave it in place for the append
    // to meet the same obstacle.
    for (bool append : {false, true}) {
        QString error;
        EXPECT_FALSE(append ? writer.appendToFile(path, kHead, kRecord, &error)
                            : writer.replaceFile(path, kHead, kRecord, &error));
        // Asks just for some text, with no fixed wording, unlike the refusals above whose reasons
        // are compared exactly.
        EXPECT_FALSE(error.isEmpty()) << append;
        EXPECT_TRUE(QFileInfo(path).isDir()) << append;
    }
}

} // namespace
