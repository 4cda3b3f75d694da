#pragma once
// How tags are read and compared. A tag's number is the tag read as a decimal
// integer; its block digit is its first character. For "usmarc" the tags 1XX to
// 9XX, for "cnmarc" 2XX to 9XX, are block tags: they are ordered only by their
// block digit, every other tag by its number. A tag that is not a decimal number
// fails with a type-mismatch error (vb::RuntimeError 13) where it is read.

#include <QString>

// True when text is made of the digits 0-9 only (the empty text included).
bool isDigitsOnly(const QString& text);

int tagNumber(const QString& tag);
int tagBlockDigit(const QString& tag);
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
bool isEmbeddingTag(const QString& tag, const QString& format);
