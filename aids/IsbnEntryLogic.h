#pragma once
// The checks and writes of the two entry dialogs: a new publisher prefix
// (frmISBN) and a new place of publication (frmcbd). Values are trimmed of
// blanks before they are tested or stored; every refusal is one message in the
// order the fields stand, and nothing is written then. Each call opens its own
// connection, so what one add wrote the next lookup sees.

#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
}

namespace aids {

struct ReferenceFiles;

class IsbnEntryLogic
{
public:
    static constexpr int kShortNameLength = 12;
    static constexpr int kWebAddressLength = 255;
    static constexpr int kPlaceCodeLength = 6;

    IsbnEntryLogic(const ReferenceFiles& files, platform::MessageSink& sink);

    // The distinct places of Table_cbd, in table order.
    QStringList placeList();
    // Places whose name begins with the typed text, taken literally.
    QStringList placesStartingWith(const QString& typed);

    // Adds a user prefix row; on success place "||" publisher (both trimmed).
    // The place must be a place of Table_cbd.
    QString addisbnprefix(const QString& prefix, const QString& place, const QString& publisher,
                          const QString& shortName, const QString& webAddress);
    // Adds a user place row; on success the trimmed place, else empty.
    QString addplace(const QString& province, const QString& place, const QString& code);

private:

    const ReferenceFiles& m_files;
    platform::MessageSink& m_sink;
};

} // namespace aids
