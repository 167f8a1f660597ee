// Scripted answers to message boxes and modal dialogs, for tests of any layer.
//
//   zvtest::ScriptedPrompts prompts;        // installed until the end of the scope
//   prompts.Answer(IDYES);                  // the next message box answers Yes
//   prompts.DriveDialog(IDD_ABOUTBOX, [](platform::ModalDialog& d) {
//       EXPECT_EQ(d.GetItemText(IDC_ABOUT_TITLE), u"ZVMS Pro v.1.3.05");
//       d.ClickItem(IDOK);
//   });
//   ... code under test ...
//   EXPECT_EQ(prompts.Prompts()[0].text, u"...");
//
// Answers are used in order. A prompt without an answer, an answer that the
// box's buttons cannot give, a dialog other than the scripted one, or answers
// left over at the end fail the test. Header-only, so Qt-free tests use it too.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "platform/modal.h"

namespace zvtest {

class ScriptedPrompts : public platform::ModalHook {
public:
    struct Prompt {
        bool isDialog = false;
        CString text;     // message box text
        CString caption;  // message box caption, or the dialog's caption when it ran
        UINT type = 0;    // MB_ flags of a message box
        UINT dialogId = 0;
        INT_PTR result = 0;
    };
    using Script = std::function<void(platform::ModalDialog&)>;

    ScriptedPrompts() : m_previous(platform::SetModalHook(this)) {}
    ~ScriptedPrompts() override
    {
        platform::SetModalHook(m_previous);
        if (!m_answers.empty())
            ADD_FAILURE() << m_answers.size() << " scripted answer(s) were not used";
    }
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    // The next message box answers `result` (IDOK, IDYES, ...).
    ScriptedPrompts& Answer(int result)
    {
        m_answers.push_back({false, 0, result, {}});
        return *this;
    }
    // The next prompt is dialog `id`; DoModal returns `result` without showing it.
    ScriptedPrompts& AnswerDialog(UINT id, INT_PTR result)
    {
        m_answers.push_back({true, id, result, {}});
        return *this;
    }
    // The next prompt is dialog `id`; it runs for real and `script` drives it inside its
    // modal loop. DoModal returns how the dialog ended; a script that leaves it open fails
    // the test and the dialog ends with IDCANCEL.
    ScriptedPrompts& DriveDialog(UINT id, Script script)
    {
        m_answers.push_back({true, id, 0, std::move(script)});
        return *this;
    }

    const std::vector<Prompt>& Prompts() const { return m_prompts; }
    size_t PendingAnswers() const { return m_answers.size(); }

    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override
    {
        Prompt p;
        p.text = text;
        p.caption = caption;
        p.type = type;
        int result = platform::UnansweredMessageBoxResult(type);
        if (m_answers.empty()) {
            ADD_FAILURE() << "unexpected message box: " << text;
        } else if (m_answers.front().isDialog) {
            ADD_FAILURE() << "message box \"" << text << "\" shown where dialog " << m_answers.front().dialogId
                          << " was scripted";
            m_answers.pop_front();
        } else {
            int answer = static_cast<int>(m_answers.front().result);
            m_answers.pop_front();
            if (CanAnswer(type, answer))
                result = answer;
            else
                ADD_FAILURE() << "answer " << answer << " is not a button of message box \"" << text << "\"";
        }
        p.result = result;
        m_prompts.push_back(p);
        return result;
    }

    INT_PTR RunDialog(platform::ModalDialog& dialog) override
    {
        Prompt p;
        p.isDialog = true;
        p.dialogId = dialog.GetDialogId();
        size_t index = m_prompts.size();
        m_prompts.push_back(p);
        INT_PTR result = IDCANCEL;
        if (m_answers.empty() || !m_answers.front().isDialog || m_answers.front().dialogId != dialog.GetDialogId()) {
            ADD_FAILURE() << "unexpected dialog " << dialog.GetDialogId();
            if (!m_answers.empty())
                m_answers.pop_front();
        } else {
            Entry e = std::move(m_answers.front());
            m_answers.pop_front();
            if (!e.script) {
                result = e.result;
            } else {
                result = dialog.RunModalLoop([&dialog, &e, this, index] {
                    m_prompts[index].caption = dialog.GetDialogCaption();
                    e.script(dialog);
                    if (!dialog.IsDialogEnded()) {
                        ADD_FAILURE() << "the script left dialog " << dialog.GetDialogId() << " open";
                        dialog.EndDialog(IDCANCEL);
                    }
                });
            }
        }
        m_prompts[index].result = result;  // by index: nested prompts may have grown the list
        return result;
    }

    // True when a box of that type has a button giving `answer`.
    static bool CanAnswer(UINT type, int answer)
    {
        switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return answer == IDOK || answer == IDCANCEL;
        case MB_ABORTRETRYIGNORE:
            return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
        case MB_YESNOCANCEL:
            return answer == IDYES || answer == IDNO || answer == IDCANCEL;
        case MB_YESNO:
            return answer == IDYES || answer == IDNO;
        case MB_RETRYCANCEL:
            return answer == IDRETRY || answer == IDCANCEL;
        default:
            return answer == IDOK;
        }
    }

private:
    struct Entry {
        bool isDialog;
        UINT dialogId;
        INT_PTR result;
        Script script;
    };
    platform::ModalHook* m_previous;
    std::deque<Entry> m_answers;
    std::vector<Prompt> m_prompts;
};

}  // namespace zvtest
