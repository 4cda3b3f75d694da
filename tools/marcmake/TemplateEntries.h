#pragma once
// The template text of the authority cataloguing window: for each field an
// entry "TAG,INDICATORS,CONTENT" (the content in the "|a data|b data" form),
// followed by one entry ",|a,DATA" per subfield; every entry ends with the
// character 28. The record is trusted to be one the record library built.

#include "record/colfield.h"

#include <QString>

QString templateEntries(const colfield& record);
