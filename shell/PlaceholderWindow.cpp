/*
 * Fills simple child windows with one centred label and a starting size, so that they can be
 * opened like the others.
 */
#include "shell/PlaceholderWindow.h"

#include "shell/ShellState.h"

#include <QLabel>
#include <QVBoxLayout>

namespace shell {

namespace {

void addNote(QWidget* window, const QString& text)
{
    // A layout built with the window as parent installs itself there, and the window then owns
    // both it and the label.
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(text, window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

} // namespace

PlaceholderWindow::PlaceholderWindow(Kind kind, QWidget* parent) : ChildWindow(kind, parent)
{
    // A kind other than Catalog gets an empty title and the authority text.
    setWindowTitle(kind == Kind::Catalog ? QStringLiteral("编目窗体") : QString());
    addNote(this, kind == Kind::Catalog ? QStringLiteral("编目窗体") : QStringLiteral("规范编目窗体"));
    resize(480, 320);
}

PlaceholderResultWindow::PlaceholderResultWindow(QWidget* parent) : ResultWindow(parent)
{
    addNote(this, QStringLiteral("查找窗体"));
    resize(480, 320);
}

void PlaceholderResultWindow::default_process(const QString& format)
{
    m_format = format;
}

} // namespace shell
