// The engine's related and holdings fields: a field that follows from other
// data is placed among the record's fields by its tag and handed to the
// insertion engine.

#include "editor/EditEngine.h"

namespace editor {

void EditEngine::addrelatedfields(const QString&, const QString&, const QString&, int, const QString&) {}
void EditEngine::addholdingslink(int, const QString&) {}
void EditEngine::addholdingsfield() {}

} // namespace editor
