#pragma once
// The fixed vocabulary of ISO 2709 record text: the three separators and the
// sizes the leader's and directory's digit counts allow. Every reader, writer
// and tool of records takes them from here.

namespace iso2709 {

inline constexpr char16_t kRecordTerminator = 0x1D;
inline constexpr char16_t kFieldTerminator = 0x1E;
inline constexpr char16_t kSubfieldDelimiter = 0x1F;
// The record terminator as the byte a file holds, for scans of undecoded data.
inline constexpr char kRecordTerminatorByte = 0x1D;

inline constexpr int kLeaderLength = 24;       // characters
inline constexpr int kEntryLength = 12;        // tag 3, length 4, start 5
inline constexpr int kMaxFieldLength = 9999;   // four digits of an entry
inline constexpr int kMaxRecordLength = 99999; // five digits of the leader, in bytes

} // namespace iso2709
