/*
 * Keeps at most one function per hook, optionally tied to a QObject, and runs every live one on
 * request. A function whose object has been destroyed is skipped but stays stored.
 */
#include "settings/languagehooks.h"

namespace vt {

void LanguageHooks::install(LanguageHook hook, std::function<void()> fn, QObject *context)
{
    // hasContext tells a hook given no object, which always runs, from one whose object is gone.
    m_hooks[hook] = Entry{std::move(fn), QPointer<QObject>(context), context != nullptr};
}

void LanguageHooks::remove(LanguageHook hook)
{
    m_hooks.erase(hook);
}

bool LanguageHooks::isInstalled(LanguageHook hook) const
{
    const auto it = m_hooks.find(hook);
    return it != m_hooks.end() && it->second.fn && !(it->second.hasContext && it->second.context.isNull());
}

void LanguageHooks::runAll() const
{
    // Copy first: a hook may install or remove hooks while it runs.
    const auto hooks = m_hooks;
    for (const auto &[hook, entry] : hooks) {
        if (!entry.fn || (entry.hasContext && entry.context.isNull()))
            continue;
        entry.fn();
    }
}

} // namespace vt
