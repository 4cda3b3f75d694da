/*
 * Runs the registered creators with the arguments passed through unchanged. Calling an empty
 * std::function throws std::bad_function_call, so each is tested first and an unregistered one
 * yields null or does nothing.
 */
#include "shell/WindowFactory.h"

namespace shell {

ResultWindow* WindowFactory::createResultWindow() const
{
    // A creator's own null comes back the same way.
    return m_result ? m_result() : nullptr;
}

ChildWindow* WindowFactory::createCatalogWindow(const CatalogHandover& handover) const
{
    return m_catalog ? m_catalog(handover) : nullptr;
}

ChildWindow* WindowFactory::createAuthorityWindow(const AuthorityHandover& handover) const
{
    return m_authority ? m_authority(handover) : nullptr;
}

void WindowFactory::showHostsDialog(QWidget* parent) const
{
    if (m_hosts)
        m_hosts(parent);
}

void WindowFactory::showMarcSettingsDialog(QWidget* parent) const
{
    if (m_marcSettings)
        m_marcSettings(parent);
}

void WindowFactory::showPageWindow(QWidget* parent, const QString& url, const QString& caption) const
{
    if (m_page)
        m_page(parent, url, caption);
}

} // namespace shell
