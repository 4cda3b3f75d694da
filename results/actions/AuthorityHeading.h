#pragma once
// The step back from an authority find window into the cataloguing window
// that asked for a heading. Taking a heading rewrites the picked field with
// the content of the displayed authority record's heading field (the first of
// the configured heading tags the record has), keeps the field's own tag and
// indicators and links it to the authority record by "|=" and its 001;
// cancelling marks the field as looked up without a heading (an empty "|?",
// in place of an old link). Either way the cataloguing window is asked to
// apply it. The receiver is the requesting window (shell/HeadingReceiver.h);
// this class owns nothing and trusts neither the picked field nor the
// authority record.

#include "record/colfield.h"
#include "shell/HeadingReceiver.h"

#include <QString>

namespace platform {
class MessageSink;
class SettingsStore;
} // namespace platform

namespace results {

class AuthorityHeading
{
public:
    AuthorityHeading(platform::SettingsStore& settings, platform::MessageSink& messages);

    // windowKind is the find window's winstate: "gf_default2" looks titles up,
    // any other kind names. True when the heading went over (the window closes).
    bool sendauthorityheading(shell::HeadingReceiver& receiver, const colfield& authorityRecord,
                              const QString& windowformat, const QString& windowKind);
    void authoritylinksubfields(shell::HeadingReceiver& receiver);

    // The authority tags configured for a bibliographic tag, in the order they are tried.
    QStringList headingTags(const QString& windowformat, const QString& tag, const QString& windowKind) const;

private:
    void configError(int n);

    platform::SettingsStore& m_settings;
    platform::MessageSink& m_messages;
};

} // namespace results
