/*
 * Holds the out-of-line side of reading tags: the general number parse, the shared throw, and the
 * block decision by which TagOrder picks its key.
 */
#include "record/TagRules.h"

#include "platform/core/VbRuntime.h"

int tagNumberOfAny(const QString& tag)
{
    // Tags are short; a longer run of digits would overflow the counter.
    if (tag.isEmpty() || tag.size() > 9 || !isDigitsOnly(tag))
        throw vb::RuntimeError(vb::TypeMismatch);
    int number = 0;
    for (QChar c : tag)
        number = number * 10 + (c.unicode() - '0');
    return number;
}

void noTagNumber()
{
    throw vb::RuntimeError(vb::TypeMismatch);
}

// The tag is read only for the two known formats, so an unreadable one throws there alone.
bool isBlockTag(const QString& tag, const QString& format)
{
    if (isCnmarc(format)) {
        const int digit = tagBlockDigit(tag);
        return digit >= 2 && digit <= 9;
    }
    if (isUsmarc(format)) {
        const int digit = tagBlockDigit(tag);
        return digit >= 1 && digit <= 9;
    }
    return false;
}

// key() reads m_byBlock, which therefore has to stay declared before m_referenceKey.
TagOrder::TagOrder(const QString& reference, const QString& format)
    : m_byBlock(isBlockTag(reference, format)), m_referenceKey(key(reference))
{
}
