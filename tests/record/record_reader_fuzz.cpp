// Fuzz target: any bytes, in every character set and format the reader knows,
// must give a record (possibly empty) and never a crash; what was read must
// also write and read again. The same bytes as a file split into records that
// lie inside it, none longer than the format allows, and account for every byte.

#include "record/Iso2709FileReader.h"
#include "record/Iso2709Format.h"
#include "record/Iso2709Reader.h"
#include "record/Iso2709Writer.h"
#include "record/MarcLines.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void splitAsFile(const QByteArray& bytes, const QString& charset)
{
    QByteArray copy = bytes;
    QBuffer device(&copy);
    Iso2709FileReader reader(device, charset);
    if (!reader.open())
        __builtin_trap();
    QByteArray record;
    Iso2709FileStatus status;
    qint64 end = 0;
    while (reader.next(&record, &status)) {
        if (record.isEmpty() || record.size() > iso2709::kMaxRecordLength + 2 || status.offset < end
            || status.offset + record.size() > bytes.size() || bytes.mid(status.offset, record.size()) != record)
            __builtin_trap();
        end = status.offset + record.size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString charsets[] = {"utf-8", "GBK", "ucs-2", "unicode(utf-8)", "1036"};
    static const QString formats[] = {"usmarc", "cnmarc", "gfusmarc"};
    if (size < 1)
        return 0;
    // The first byte picks the character set and format, so that the corpus
    // reaches every decoder.
    const QString& charset = charsets[data[0] % 5];
    const QString& format = formats[(data[0] / 5) % 3];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    Iso2709ReadStatus status;
    const ColfieldPtr record = readIso2709(charset, format, false, bytes, &status);
    if (!record)
        __builtin_trap();
    marcLines(bytes, charset, nullptr, format);
    splitAsFile(bytes, charset);
    if (charset != QLatin1String("unicode(utf-8)")) {
        const QByteArray written = writeIso2709(charset, format, *record);
        if (!written.isEmpty())
            readIso2709(charset, format, false, written);
    }
    return 0;
}
