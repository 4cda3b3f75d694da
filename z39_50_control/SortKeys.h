#pragma once
// The short sort text a host gives to Sort, and the SortRequest built from it.
//
// The text is a run of keys "USE/RC": a Bib-1 use attribute value, a slash and exactly
// two characters, the sort relation digit R (0 ascending, 1 descending, 3 ascending by
// frequency, 4 descending by frequency) and the case digit C (0 case sensitive,
// 1 case insensitive). "4/01", "4/0121/10" and "4/01 21/10" are all valid; the target
// judges the digits.

#include "z39_50_control/TarnicGlobal.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct BerNode;

struct SortKey
{
    int use = 0;
    int relation = 0;
    int caseSensitivity = 0;
    bool operator==(const SortKey&) const = default;
};

namespace SortKeys {

// false with the control's error text ("No value found", "Value not found after /").
TARNIC_EXPORT bool parse(const QString& text, QList<SortKey>* keys, QString* error);

// Appends one SortKeySpec per key to sortSequence; with a database name every key is
// database specific. false when the pool runs out of memory.
TARNIC_EXPORT bool appendSortSequence(BerNode* sortSequence, const QList<SortKey>& keys,
                                      const QByteArray& databaseName);

// Fills a sortRequest root [43]: input set, sorted set and the sort sequence (no
// referenceId; the caller adds the session item).
TARNIC_EXPORT bool buildRequest(BerNode* root, const QByteArray& inputName, const QByteArray& sortedName,
                                const QByteArray& databaseName, const QList<SortKey>& keys);

} // namespace SortKeys
