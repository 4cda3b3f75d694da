#include "z39_50_control/Tarnic.h"

// Sort and resource report: not built yet.

bool Tarnic::Sort(const QString&, const QString&, const QString&, const QString&) { return false; }

bool Tarnic::ResourceReport() { return false; }

bool Tarnic::readSortResponse(const BerNode*) { return false; }

bool Tarnic::readResourceReportResponse(const BerNode*) { return false; }
