#pragma once
// A value made from a settings store, kept while the store's change count
// stays: the checks ask for the same few settings at every record they check,
// and a changed setting still counts at the next check (the count moves with
// every change, this process's or another's). One value under one key; a new
// key or another store makes it again. Owns its copy; trusts the read.
#include "platform/core/SettingsStore.h"

#include <QString>

namespace validation {

template <class T>
class StoreMemo
{
public:
    template <class Read>
    const T& get(const platform::SettingsStore& settings, const QString& key, Read read)
    {
        // The count names one state of one store, so it tells the store apart too.
        const quint64 stamp = settings.changeCount();
        if (!m_made || stamp != m_stamp || key != m_key) {
            m_value = read();
            m_stamp = stamp;
            m_key = key;
            m_made = true;
        }
        return m_value;
    }

private:
    bool m_made = false;
    quint64 m_stamp = 0;
    QString m_key;
    T m_value{};
};

} // namespace validation
