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
    const qsizetype n = text.size();
    if (n < 2 || text.at(0) != QChar(separator))
        return false;
    // One pass that shows each delimiter as "|"; on a text of another kind the
    // delimiters shown so far are put back (it held no "|" before them).
    char16_t* chars = reinterpret_cast<char16_t*>(text.data());
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t c = chars[i];
        if (c == kShown)
            break;
        if (c == separator) {
            // A delimiter at the end, or one that follows another, is no subfield.
            if (i + 1 == n || chars[i + 1] == separator)
                break;
            chars[i] = kShown;
        }
    }
    if (i == n) {
        separator = kShown;
        return true;
    }
    std::replace(chars, chars + i, kShown, separator);
    return false;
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
