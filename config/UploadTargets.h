#pragma once
// The page "上载主机" of the hosts dialog as logic: the upload host and the
// local host, each with one database per record language group (Chinese,
// Western, Russian, Japanese) and an optional separate host for Japanese
// records, filled from and stored to the sections defaulthost1 and
// localehost. Selecting a host (by the user or while the page fills) refills
// the database boxes, as the combos' selection cascades do.
//
// Works on a TargetHalf per sub-page, the state of its combos; the dialog
// copies it to and from its widgets. A stored host or database that its box
// does not list (it was deleted since) leaves that box empty and is reported
// once with "设置出错，请重新设置"; the rest of the page still fills. Stored
// values are trusted only as text.

#include <QString>
#include <QStringList>

namespace platform {
class MessageSink;
class SettingsStore;
enum class Setting;
} // namespace platform

namespace config {

enum class TargetKind { Upload, Local };

struct TargetHalf
{
    QStringList hosts; // the host box: the listed hosts and one empty item
    QString host;
    QStringList jpHosts; // the Japanese host box: the listed hosts
    QString jpHost;
    QStringList databases; // the Chinese, Western and Russian boxes
    QString cn, us, ru;
    QStringList jpDatabases; // the Japanese database box
    QString jp;
    bool jpRowShown = false;  // label, Japanese host box and its delete button
    bool addJpEnabled = true; // the button that shows the row
};

struct TargetsPage
{
    TargetHalf upload;
    TargetHalf local;
};

class UploadTargets
{
public:
    UploadTargets(platform::SettingsStore& settings, platform::MessageSink& messages);

    // Fills both sub-pages afresh; false when a stored value was not listed.
    bool fill(TargetsPage& page);
    // The host box's selection changed.
    void selectHost(TargetHalf& half, TargetKind kind, const QString& host);
    // The Japanese host box's selection changed.
    void selectJpHost(TargetHalf& half, const QString& host);
    // The buttons that show and hide the Japanese row.
    void showJpRow(TargetHalf& half, TargetKind kind);
    void hideJpRow(TargetHalf& half, TargetKind kind);
    // "Cmdsave": the upload half, then the local half, each refused on its own.
    // True when the upload half was stored (it also sets the default encoding).
    bool save(const TargetsPage& page);

    // The stored databases of a host, split at ",".
    QStringList databasesOf(const QString& host) const;

private:
    void fillHalf(TargetHalf& half, TargetKind kind);
    bool saveHalf(const TargetHalf& half, TargetKind kind);
    QString stored(platform::Setting key, const char* group = nullptr) const;
    // Selects text in a box listing items; a text not listed leaves it empty.
    void choose(const QStringList& items, QString& box, const QString& text);

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
    bool m_failed = false;
};

} // namespace config
