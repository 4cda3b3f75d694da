#pragma once
// How tags are read and compared. A tag's number is the tag read as a decimal
// integer; its block digit is its first character. For "usmarc" the tags 1XX to
// 9XX, for "cnmarc" 2XX to 9XX, are block tags: they are ordered only by their
// block digit, every other tag by its number. A tag that is not a decimal number
// fails with a type-mismatch error (vb::RuntimeError 13) where it is read.

#include <QString>

// True when text is made of the digits 0-9 only (the empty text included).
inline bool isDigitsOnly(const QString& text)
{
    for (QChar c : text) {
        if (unsigned(c.unicode() - u'0') > 9u)
            return false;
    }
    return true;
}

int tagNumberOfAny(const QString& tag);
// The number of a tag of three digits, or -1 for any other text.
inline int threeDigitNumber(const QString& tag)
{
    if (tag.size() != 3)
        return -1;
    const QChar* c = tag.constData();
    const unsigned a = c[0].unicode() - u'0';
    const unsigned b = c[1].unicode() - u'0';
    const unsigned d = c[2].unicode() - u'0';
    return a <= 9 && b <= 9 && d <= 9 ? int(a * 100 + b * 10 + d) : -1;
}
// Three digits, the usual tag, are read here; anything else by tagNumberOfAny.
inline int tagNumber(const QString& tag)
{
    const int number = threeDigitNumber(tag);
    return number >= 0 ? number : tagNumberOfAny(tag);
}

// True when format is "usmarc" or "cnmarc" (compared without a library call,
// as it is asked for every field read).
inline bool isFormatNamed(const QString& format, const char16_t (&name)[7])
{
    if (format.size() != 6)
        return false;
    const QChar* c = format.constData();
    for (int i = 0; i < 6; ++i) {
        if (c[i].unicode() != name[i])
            return false;
    }
    return true;
}
inline bool isUsmarc(const QString& format)
{
    return isFormatNamed(format, u"usmarc");
}
inline bool isCnmarc(const QString& format)
{
    return isFormatNamed(format, u"cnmarc");
}
[[noreturn]] void noTagNumber();
// The block digit; asked for every field looked up, so read inline.
inline int tagBlockDigit(const QString& tag)
{
    const unsigned digit = tag.isEmpty() ? 10u : unsigned(tag.constData()[0].unicode() - u'0');
    if (digit > 9u)
        noTagNumber();
    return int(digit);
}
bool isBlockTag(const QString& tag, const QString& format);

// The key by which tags compare when a field with tag `reference` is placed or
// looked up: its block digit rules when `reference` is a block tag.
class TagOrder
{
public:
    TagOrder(const QString& reference, const QString& format);
    bool byBlock() const { return m_byBlock; }
    int key(const QString& tag) const { return m_byBlock ? tagBlockDigit(tag) : tagNumber(tag); }
    int referenceKey() const { return m_referenceKey; }
private:
    bool m_byBlock;
    int m_referenceKey;
};

// CNMARC linking fields (4XX and 604) carry whole fields inside "|1" subfields.
// Asked for every field read, so compared inline.
inline bool isEmbeddingTag(const QString& tag, const QString& format)
{
    if (tag.isEmpty() || !isCnmarc(format))
        return false;
    const QChar* c = tag.constData();
    return c[0] == u'4' || (tag.size() == 3 && c[0] == u'6' && c[1] == u'0' && c[2] == u'4');
}
