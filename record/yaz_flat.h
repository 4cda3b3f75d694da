#pragma once
// One flat entry of the MARC-8 trie: a byte pattern and the code point it
// yields. The pattern is written one group per byte, "\0x" and two upper-case
// hexadecimal digits ("\0xE2\0x41"); its bytes are read once, when it is set.

#include <QByteArray>
#include <QString>

class yaz_flat
{
public:
    yaz_flat() = default;
    yaz_flat(const QString& from, unsigned int to);

    QString flat_from() const { return m_from; }
    void set_flat_from(const QString& from);
    unsigned int flat_to() const { return m_to; }
    void set_flat_to(unsigned int to) { m_to = to; }

    const QByteArray& pattern() const { return m_pattern; }

private:
    QString m_from;
    QByteArray m_pattern;
    unsigned int m_to = 0;
};
