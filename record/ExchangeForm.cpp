#include "record/ExchangeForm.h"

namespace {
constexpr char16_t kDelimiter = 0x1F;
}

QString ExchangeForm::textForm() const
{
    QString out;
    out.reserve(text.size() + 1);
    walk([&](const QString& subid, QStringView data) {
        out += subid;
        const qsizetype from = out.size();
        out += data;
        if (embedded)
            std::replace(out.begin() + from, out.end(), QChar(kDelimiter), QChar(u'|'));
    });
    return out;
}

bool ExchangeForm::becomeTextForm()
{
    constexpr char16_t kShown = u'|';
    if (codeLength != 1 || embedded || separator == kShown)
        return false;
    const QStringView all(text);
    const qsizetype n = all.size();
    if (n < 2 || all[0] != separator || all.contains(QChar(kShown)))
        return false;
    // A delimiter at the end, or one that follows another, is no subfield.
    for (qsizetype i = 0; i >= 0; i = all.indexOf(QChar(separator), i + 1)) {
        if (i + 1 == n || all[i + 1] == separator)
            return false;
    }
    std::replace(text.begin(), text.end(), QChar(separator), QChar(kShown));
    separator = kShown;
    return true;
}

void ExchangeForm::fill(colsubfield& subs) const
{
    subs.reserve(subs.count() + std::count(text.begin(), text.end(), QChar(separator)) + 1);
    walk([&](const QString& subid, QStringView data) {
        auto item = std::make_shared<subfield>();
        item->subid = subid;
        item->subcontent = data.toString();
        if (embedded)
            item->subcontent.replace(QChar(kDelimiter), QChar(u'|'));
        subs.append_subfield(std::move(item));
    });
}
