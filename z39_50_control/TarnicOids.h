#pragma once
// Object identifiers the control's requests and readers share.

namespace TarnicOids {

inline constexpr char kBib1[] = "1.2.840.10003.3.1";
inline constexpr char kUsmarc[] = "1.2.840.10003.5.10";
// The union catalogue's session-resumption item of otherInformation.
inline constexpr char kSession[] = "1.2.840.10003.10.1000.17.2";

} // namespace TarnicOids
