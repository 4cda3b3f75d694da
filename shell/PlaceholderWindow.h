#pragma once
// Stand-ins for the child windows whose own subsystems are not part of the
// program yet: they take their slot and say what they stand for.

#include "shell/ResultWindow.h"

namespace shell {

class PlaceholderWindow : public ChildWindow
{
    Q_OBJECT
public:
    // kind Catalog or Authority.
    explicit PlaceholderWindow(Kind kind, QWidget* parent = nullptr);
};

class PlaceholderResultWindow : public ResultWindow
{
    Q_OBJECT
public:
    explicit PlaceholderResultWindow(QWidget* parent = nullptr);
    void default_process(const QString& format) override;
    QString format() const { return m_format; }

private:
    QString m_format;
};

} // namespace shell
