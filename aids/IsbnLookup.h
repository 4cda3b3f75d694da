#pragma once
// Turns an ISBN into its place of publication, publisher and place code through
// the publisher prefixes of the reference database, offering to add a prefix
// that is missing through an entry dialog the caller supplies. It holds no
// state between calls and opens the database once per call. The ISBN is
// trusted only as text: anything too short or without a digit where the prefix
// rule needs one is refused with the program's message.

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {
class MessageSink;
}

namespace aids {

struct ReferenceFiles;

// The publisher prefixes an ISBN is looked up by, best first.
struct IsbnPrefix
{
    bool malformed = true;
    QStringList candidates; // the registrant-range form first; a new row takes it
    QString prefix() const { return candidates.value(0); }
};

// What the entry dialog hands back: place "||" publisher and the chosen place,
// both empty when the user cancelled.
struct IsbnEntry
{
    QString placeAndPublisher;
    QString place;
};

class IsbnLookup
{
public:
    using EntryDialog = std::function<IsbnEntry(const QString& prefix)>;

    IsbnLookup(const ReferenceFiles& files, platform::MessageSink& sink, EntryDialog entryDialog);

    // The prefix rule: hyphens removed; 978 dropped (979 kept whole); the
    // length of the prefix by the digit after the registration group.
    static IsbnPrefix prefixOf(const QString& isbn);

    // Place "||" publisher "||" code, or empty when nothing was found, the
    // user gave up, the ISBN is malformed or the database failed (reported).
    QString lookupisbnpublisher(const QString& isbn);

private:
    const ReferenceFiles& m_files;
    platform::MessageSink& m_sink;
    EntryDialog m_entryDialog;
};

inline const QString kIsbnMalformedText = QStringLiteral("ISBN号输入有误");

} // namespace aids
