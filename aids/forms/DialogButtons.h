#pragma once
// The row of buttons at the bottom right of the aids' dialogs.

#include <QHBoxLayout>
#include <QPushButton>

namespace aids {

inline QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

} // namespace aids
