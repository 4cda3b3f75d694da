#include "z39_50_control/Tarnic.h"

// Scan: not built yet.

bool Tarnic::Scan(const QString&, const QString&, int, int, int) { return false; }

QString Tarnic::Term(int) const { throw TarnicError(TarnicError::GetNotSupported, "Term"); }

bool Tarnic::readScanResponse(const BerNode*) { return false; }
