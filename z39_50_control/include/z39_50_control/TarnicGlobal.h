#pragma once
// Symbol visibility of libTarnic.so: the library's own build defines TARNIC_BUILD.

#include <QtGlobal>

#if defined(TARNIC_BUILD)
#define TARNIC_EXPORT Q_DECL_EXPORT
#else
#define TARNIC_EXPORT Q_DECL_IMPORT
#endif
