/*
 * Passes message boxes and modal dialogs to the installed hook. Without one, a box is written to
 * stderr and answered by its button set, while a dialog runs its own loop. The hook is kept as a
 * bare pointer, so its owner must replace it here before destroying it.
 */
#include "platform/modal.h"

#include <atomic>
#include <cstdio>

#include "platform/nestedloops.h"
#include "platform/registry.h"
#include "platform/resources.h"

namespace platform {

namespace {
std::atomic<ModalHook*> g_hook{nullptr};

int ShowBox(const CString& text, const CString& caption, UINT type)
{
    // Held until the answer is known: a message deferred while the box is up goes out afterwards,
    // once no outer wait runs either.
    NestedLoopScope nested;
    if (ModalHook* hook = g_hook.load())
        return hook->ShowMessageBox(text, caption, type);
    std::fprintf(stderr, "message box without a hook: [%s] %s\n", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    return UnansweredMessageBoxResult(type);
}
}  // namespace

ModalHook* SetModalHook(ModalHook* hook)
{
    return g_hook.exchange(hook);
}

ModalHook* GetModalHook()
{
    return g_hook.load();
}

INT_PTR RunModalDialog(ModalDialog& dialog)
{
    if (ModalHook* hook = g_hook.load())
        return hook->RunDialog(dialog);
    return dialog.RunModalLoop({});
}

int UnansweredMessageBoxResult(UINT type)
{
    // Only the button set counts, so MB_YESNO combined with an icon flag still gives IDNO.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

}  // namespace platform

int AfxMessageBox(const CString& text, UINT type)
{
    return platform::ShowBox(text, platform::ProfileAppName(), type);
}

int AfxMessageBox(UINT stringId, UINT type)
{
    return AfxMessageBox(platform::LoadResString(stringId), type);
}

int MessageBox(const CString& text, const CString& caption, UINT type)
{
    return platform::ShowBox(text, caption.IsEmpty() ? CString(u"Error") : caption, type);
}
