// The program's icon, read without Qt's image plug-ins, and read exactly as
// Qt's ICO reader reads it; any icon file of another kind is left to Qt.

#include "platform/gui/PlainIcon.h"
#include "platform/gui/QtTranslations.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class ProgramIconTest : public QObject
{
    Q_OBJECT
private slots:
    // First: nothing in this process has read an image through a plug-in yet.
    void theProgramIconLoadsNoImagePlugin();
    // Runs after the test above, whose installed window icon it compares; Qt Test calls the slots
    // in the order declared here.
    void theShippedIconReadsAsQtReadsIt();
    void otherIconFilesAreLeftToQt_data();
    void otherIconFilesAreLeftToQt();

private:
    static QString shippedIcon() { return QStringLiteral(QUILLON_ICON_FOLDER "/quillon.ico"); }
};

namespace {

bool imagePluginLoaded()
{
    // Linux lists every mapped file here, and Qt keeps its image plug-ins in a folder named
    // imageformats, so a loaded one shows up by its path.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

QByteArray shippedBytes()
{
    QFile file(QStringLiteral(QUILLON_ICON_FOLDER "/quillon.ico"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void ProgramIconTest::theProgramIconLoadsNoImagePlugin()
{
    QVERIFY(!imagePluginLoaded());
    QVERIFY(platform::installProgramIcon(QStringLiteral(QUILLON_ICON_FOLDER)));
    QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(!imagePluginLoaded());
}

void ProgramIconTest::theShippedIconReadsAsQtReadsIt()
{
    const QImage ours = platform::readPlainIcon(shippedIcon());
    QVERIFY(!ours.isNull());
    const QImage qts(shippedIcon()); // through the ICO plug-in
    QVERIFY(!qts.isNull());
    QCOMPARE(ours.format(), qts.format());
    QCOMPARE(ours.size(), qts.size());
    QCOMPARE(ours, qts);
    // A pixmap may hold its pixels in another format, so they are converted before the comparison.
    QCOMPARE(QApplication::windowIcon().pixmap(QSize(32, 32)).toImage().convertToFormat(qts.format()), qts);
}

void ProgramIconTest::otherIconFilesAreLeftToQt_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray shipped = shippedBytes();
    // Pixels start at byte 62: 6 bytes of file header, 16 of directory entry and 40 of image
    // header. The offsets below build on this, with the image header at 22.
    QVERIFY(shipped.size() > 62);
    QByteArray twoImages = shipped;
    // Low byte of the image count in the file header.
    twoImages[4] = 2;
    QByteArray eightBits = shipped;
    eightBits[22 + 14] = 8; // the image header's bit count
    QByteArray compressed = shipped;
    compressed[22 + 16] = 3; // BI_BITFIELDS
    QByteArray wrongHeight = shipped;
    // A 32-row icon stores 64 here, colour rows plus mask rows.
    wrongHeight[22 + 8] = 33; // neither twice the directory's height
    QByteArray noAlpha = shipped;
    // Four bytes a pixel with alpha last, so the walk starts at 65 and clears every fourth byte of
    // the 32 by 32 pixels.
    for (qsizetype at = 62 + 3; at < 62 + 32 * 32 * 4; at += 4)
        noAlpha[at] = 0; // the mask alone says what is transparent
    QByteArray farOffset = shipped;
    // The entry's image offset is little-endian, so setting its two low bytes makes it at least
    // 65535.
    farOffset[6 + 12] = char(0xff);
    farOffset[6 + 13] = char(0xff);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut in the directory") << shipped.left(10);
    // The mask takes 128 bytes (32 rows of 4), so cutting 200 reaches past it into the pixels.
    QTest::newRow("cut in the pixels") << shipped.left(shipped.size() - 200);
    QTest::newRow("two images") << twoImages;
    QTest::newRow("8 bits") << eightBits;
    QTest::newRow("compressed") << compressed;
    QTest::newRow("height not twice") << wrongHeight;
    QTest::newRow("no alpha channel") << noAlpha;
    QTest::newRow("image past the end") << farOffset;
    QTest::newRow("a PNG") << QByteArray("\x89PNG\r\n\x1a\n", 8);
}

void ProgramIconTest::otherIconFilesAreLeftToQt()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.ico"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing flushes the buffered bytes, so the reader, which opens the path itself, sees the
    // whole file.
    file.close();
    QVERIFY(platform::readPlainIcon(path).isNull());
}

QTEST_MAIN(ProgramIconTest)
#include "program_icon_qtest.moc"
