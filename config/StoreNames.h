#pragma once
// Checks of the names that users type and that become parts of settings paths
// (a host name becomes the section Hosts\<name>, a tag and a subfield code
// become sections below configuration\<format>). A name that passed cannot
// address any other section: it holds no "\" (the path separator), no control
// character and is not empty. Trusts nothing of its input.

#include <QString>

namespace config {

// Non-empty after trimming, without "\" or control characters.
bool isValidHostName(const QString& name);
// Three ASCII letters or digits ("245", "00A").
bool isValidTag(const QString& tag);
// "|" and one ASCII letter or digit ("|a", "|A", "|9"); the key form of an
// upper-case code ("|A1") is accepted too.
bool isValidSubfieldCode(const QString& code);
// A record format name as the store spells it: letters, digits, "-" and "_".
bool isValidFormatName(const QString& format);

} // namespace config
