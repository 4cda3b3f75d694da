#include "z39_50_control/Tarnic.h"

// Delete of a result set and access control: not built yet.

bool Tarnic::Delete(const QString&) { return false; }

bool Tarnic::Access(const QString&, const QString&) { return false; }

bool Tarnic::readDeleteResponse(const BerNode*) { return false; }

bool Tarnic::readAccessControlRequest(const BerNode*) { return false; }
