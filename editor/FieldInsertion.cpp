#include "editor/FieldInsertion.h"

#include "editor/EditEngine.h"

namespace editor {

PinyinSlot pinyinslot(const QStringList& codes, int p, const QString& pinyinCode)
{
    Q_UNUSED(codes) Q_UNUSED(p) Q_UNUSED(pinyinCode)
    return {};
}

QString transcribedcode(const QString& pinyinCode)
{
    return pinyinCode.toLower();
}

QString cutatlinks(const QString& content)
{
    return content;
}

bool EditEngine::insertfield(const QString&, const QString&, const QString&, const QString&, int,
                             const QString&, const QString&)
{
    return false;
}

} // namespace editor
