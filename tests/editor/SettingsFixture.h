#pragma once
// A settings store of its own for a test of one rule: a temporary folder that
// the store lives in and .reg text is imported into.

#include "EditorTestSupport.h"

namespace editortest {

struct SettingsFixture
{
    QTemporaryDir dir;
    platform::SettingsStore store{dir.path() + QStringLiteral("/settings.db")};

    bool configure(const QString& body) { return importSettings(store, dir.path(), body); }
};

} // namespace editortest
