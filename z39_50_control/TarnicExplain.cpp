#include "z39_50_control/Tarnic.h"

// Explain searches and presents with other element sets: not built yet.

bool Tarnic::ExplainSearch(const QString&, const QString&) { return false; }

bool Tarnic::FullPresent(const QString&, const QString&, int, int) { return false; }

bool Tarnic::ExplainPresent(const QString&, int, int) { return false; }
