#pragma once
// The byte forms a target expects of a search term: the hexadecimal digits of a
// term's bytes in a character set, a whole postfix query with its terms so
// encoded, and hexadecimal UTF-8 read back as text. These trust nothing of
// their input: a term that cannot be encoded, or digits that do not decode,
// are reported through the sink and handed back unchanged.

#include <QString>

namespace platform {
class MessageSink;
}

namespace query {

// True for the names whose terms travel as hexadecimal UTF-8: "ucs-2",
// "unicode", "utf-8" and "big5" (exactly, lower case).
bool encodesAsUtf8(const QString& charset);
// True for "ucs-2", "unicode" and "utf-8" in any letter case: the connections
// that are sent the query variant with hexadecimal terms.
bool isUnicodeCharset(const QString& charset);

// The bytes of text in charset as upper-case digit pairs. "big5" is encoded as
// UTF-8 too, since the control sends Unicode terms to such targets. A Windows
// locale number in decimal uses that locale's ANSI code page. An empty or
// unencodable text (or an unknown name) gives the message text + "转换失败!"
// and text itself.
QString toCharsetHex(const QString& text, const QString& charset, platform::MessageSink& sink);

// The query with each operand's term replaced by its hexadecimal form; for
// "GBK" (any case) the query itself. Tokens are read as the control reads
// them: a quoted term runs quote to quote and is converted whole without its
// quotes; the attribute part is the trailing run of digits and slashes;
// result-set names and operators are kept. Words before the first operand
// that name no result set ("Set" and one digit) belong to its term.
QString convertQueryCharset(const QString& query, const QString& charset, platform::MessageSink& sink);

// Digit pairs read as UTF-8. An odd final digit is ignored; digits that give
// no text show hex + "转换失败！" and give hex back.
QString hexToUnicode(const QString& hex, platform::MessageSink& sink);

} // namespace query
