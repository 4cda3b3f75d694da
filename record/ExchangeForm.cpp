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
