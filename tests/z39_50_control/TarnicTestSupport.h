/*
 * Gives the control's tests their ways in and their expected octets. TarnicTestAccess passes each
 * call straight on to the matching member of a Tarnic, so a test can look at a request without a
 * connection. The El builders only nest values; octets appear when encode() is called on the
 * outermost element, which works down to the primitive ones. None of this goes through the codec
 * in z39_50_control/ber, so a mistake there cannot cancel itself out in a test.
 */
#pragma once
// Shared by the control's tests: a friend that reaches the request builders, a small
// independent BER writer for the PDUs a target would send, and a message sink that
// records what the control reports.

#include "z39_50_control/Tarnic.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstring>
#include <string>
#include <vector>

class TarnicTestAccess
{
public:
    static QByteArray initRequest(Tarnic& c, const QString& user, const QString& password, const QString& code,
                                  bool reconnect, int function)
    {
        return c.initRequest(user, password, code, reconnect, function);
    }
    static QByteArray searchRequest(Tarnic& c, const QString& referenceId, const QString& set,
                                    const QString& databases, const QString& query)
    {
        // The set name passes through resultSetName first, here and in presentRequest, so the
        // builder gets the name the control has settled on and not the text of the test. The OID
        // is the Bib-1 attribute set.
        return c.searchRequest(referenceId, c.resultSetName(set), databases, "1.2.840.10003.3.1", query);
    }
    static QByteArray presentRequest(Tarnic& c, const QString& referenceId, const QString& set, int start,
                                     int count, const QString& ranges)
    {
        return c.presentRequest(referenceId, c.resultSetName(set), start, count, ranges, "B",
                                "1.2.840.10003.5.10");
    }
    static QByteArray closeRequest(Tarnic& c, const QByteArray& referenceId, int reason)
    {
        return c.buildCloseApdu(referenceId, reason, QByteArray("not avaiable"));
    }
    static QByteArray esRequest(Tarnic& c, int action) { return c.esRequest(action); }
    static void setUsingUnicode(Tarnic& c, int charset) { c.m_usingUnicode = charset; }
    static bool hasConnection(const Tarnic& c) { return c.m_link != nullptr; }
};

namespace tarnictest {

inline QByteArray hex(const char* text)
{
    // fromHex skips characters that are not hex digits, so the text may hold blanks anywhere.
    return QByteArray::fromHex(QByteArray(text));
}

inline std::string toHex(const QByteArray& bytes)
{
    // Upper case, unlike spaced() below: compare the result only with text that went through this
    // function or is written the same way.
    return bytes.toHex(' ').toUpper().toStdString();
}

// Hex text with or without blanks, written as QByteArray::toHex(' ') writes it.
inline std::string spaced(const char* text)
{
    return hex(text).toHex(' ').toStdString();
}

// One BER element as a target would send it, written with definite lengths.
struct El
{
    int tag = 0;
    int cls = 2; // context-specific unless said otherwise
    bool constructed = false;
    QByteArray contents;      // primitive
    std::vector<El> children; // constructed

    QByteArray encode() const
    {
        // The body is built before the header because the header carries its length.
        QByteArray body;
        if (constructed)
            for (const El& c : children)
                body += c.encode();
        else
            body = contents;
        QByteArray out;
        // Class in the top two bits, 0x20 for constructed: a constructed context tag 20 gives 0x80
        // | 0x20 | 20 = B4.
        const quint8 first = quint8(cls << 6 | (constructed ? 0x20 : 0));
        if (tag < 31) {
            out += char(first | tag);
        } else {
            // Tags from 31 up follow the marker in base-128 groups, with the high bit on all but
            // the last: 201 becomes 81 49. Two groups reach as far as tag 16383.
            out += char(first | 0x1F);
            if (tag >= 128)
                out += char(0x80 | (tag >> 7));
            out += char(tag & 0x7F);
        }
        const qsizetype n = body.size();
        if (n < 128) {
            out += char(n);
        } else {
            // Long form: the count of length octets with the high bit set, then the length itself,
            // highest octet first. A body of 300 octets gets 82 01 2C.
            QByteArray len;
            for (qsizetype v = n; v > 0; v >>= 8)
                len.prepend(char(v & 0xFF));
            out += char(0x80 | len.size());
            out += len;
        }
        return out + body;
    }
};

inline El C(int tag, std::vector<El> children)
{
    return El{tag, 2, true, {}, std::move(children)};
}
inline El P(int tag, const QByteArray& contents)
{
    return El{tag, 2, false, contents, {}};
}
inline El Seq(std::vector<El> children)
{
    return El{16, 0, true, {}, std::move(children)};
}
inline El Ext(std::vector<El> children)
{
    return El{8, 0, true, {}, std::move(children)};
}
inline El Univ(int tag, const QByteArray& contents)
{
    return El{tag, 0, false, contents, {}};
}

inline QByteArray intContents(qint32 value)
{
    QByteArray b;
    for (int i = 3; i >= 0; --i)
        b += char((value >> (8 * i)) & 0xFF);
    // Drops leading octets that only repeat the sign of the next one. 128 shrinks from 00 00 00 80
    // to 00 80 and stops there, since 80 alone would read as -128; zero keeps its one octet.
    while (b.size() > 1 && ((b[0] == 0 && !(b[1] & 0x80)) || (b[0] == char(0xFF) && (b[1] & 0x80))))
        b.remove(0, 1);
    return b;
}
inline El I(int tag, qint32 value)
{
    return P(tag, intContents(value));
}
inline El UInt(qint32 value)
{
    return Univ(2, intContents(value));
}

inline QByteArray oidContents(const char* dotted)
{
    const QList<QByteArray> arcs = QByteArray(dotted).split('.');
    // The first two arcs share one subidentifier, so the text must hold at least two: 1.2 becomes
    // 42, octet 2A.
    QList<quint32> subs{arcs[0].toUInt() * 40 + arcs[1].toUInt()};
    for (int i = 2; i < arcs.size(); ++i)
        subs.append(arcs[i].toUInt());
    QByteArray out;
    for (quint32 s : subs) {
        // Starts with the lowest seven bits and prepends the higher groups with the high bit set:
        // 840 gives 48, then 86 in front of it, so 86 48.
        QByteArray groups(1, char(s & 0x7F));
        for (s >>= 7; s; s >>= 7)
            groups.prepend(char(0x80 | (s & 0x7F)));
        out += groups;
    }
    return out;
}
inline El Oid(const char* dotted)
{
    return Univ(6, oidContents(dotted));
}

// A BIT STRING from y/n flags.
inline QByteArray bits(const char* flags)
{
    const int n = int(strlen(flags));
    QByteArray out(1 + (n + 7) / 8, '\0');
    // The first octet counts the unused bits at the end: 15 flags leave 1, 16 leave 0.
    out[0] = char(n % 8 ? 8 - n % 8 : 0);
    for (int i = 0; i < n; ++i)
        if (flags[i] == 'y')
            out[1 + i / 8] = char(out[1 + i / 8] | (0x80 >> (i % 8)));
    return out;
}

// A default-format diagnostic: SEQUENCE { OID bib-1 diag, INTEGER, VisibleString }.
inline El Diag(int condition, const QByteArray& text)
{
    return Seq({Oid("1.2.840.10003.4.1"), UInt(condition), Univ(26, text)});
}

// A NamePlusRecord holding a MARC record as an octet-aligned EXTERNAL.
inline El MarcRecord(const QByteArray& data, const char* syntax = "1.2.840.10003.5.10",
                     const QByteArray& database = "Default")
{
    // The outer [1] is the record choice, the inner one its retrieval record; the [1] inside the
    // EXTERNAL marks the octet-aligned form.
    return Seq({P(0, database), C(1, {C(1, {Ext({Oid(syntax), P(1, data)})})})});
}

struct RecordedMessage
{
    int stringId;
    QString text;
};

class RecordingSink : public TarnicMessageSink
{
public:
    void controlMessage(int stringId, const QString& text) override { messages.append({stringId, text}); }
    // In order of arrival; the sink itself never empties it.
    QList<RecordedMessage> messages;
};

} // namespace tarnictest
