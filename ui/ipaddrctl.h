// CIPAddrCtl: an IPv4 address in four decimal fields separated by painted dots.
//
// Each field is a CIPAddrEdit that passes navigation keys (Tab, Enter, Space,
// ".", the arrows at its ends) and completed fields to the control. The owner
// talks to the control through three private messages (SendMessage) and gets
// command 1200 after every accepted keystroke (SetCommandHandler; inside a
// CDialog without a handler, the dialog's notification 1200).
#pragma once

#include <QFrame>
#include <QLineEdit>

#include <array>
#include <functional>

#include "platform/cstring.h"
#include "platform/types.h"

class CIPAddrCtl;

constexpr UINT WM_IPADDR_GETADDRESS = 0x400;   // WM_USER
constexpr UINT WM_IPADDR_SETADDRESS = 0x401;   // WM_USER + 1
constexpr UINT WM_IPADDR_SETREADONLY = 0x402;  // WM_USER + 2
// Style bit: typed fields are not range-checked (reading the address still is).
constexpr DWORD IPAS_NOVALIDATE = 0x0001;
// Command sent to the owner after each accepted keystroke.
constexpr UINT IDC_IPADDR_CHANGED = 1200;

// The record of the get and set messages.
struct IPAddrValue {
    BYTE nAddr1 = 0;  // leftmost field
    BYTE nAddr2 = 0;
    BYTE nAddr3 = 0;
    BYTE nAddr4 = 0;
    int nInField = 0;  // field in error (1..4), 0 when all are valid; written by the get message
};
static_assert(sizeof(IPAddrValue) == 8);

class CIPAddrEdit : public QLineEdit {
public:
    explicit CIPAddrEdit(QWidget* parent = nullptr);

    CIPAddrCtl* m_pParent = nullptr;

    // Caret at character 0 / after the last character.
    bool CaretAtStart() const { return cursorPosition() == 0 && !hasSelectedText(); }
    bool CaretAtEnd() const { return cursorPosition() == text().size() && !hasSelectedText(); }

protected:
    // Tab reaches the control's navigation instead of the widget's own focus chain.
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

class CIPAddrCtl : public QFrame {
public:
    using CommandHandler = std::function<void(UINT id)>;

    // `style` carries IPAS_NOVALIDATE; it is fixed for the life of the control.
    explicit CIPAddrCtl(QWidget* parent = nullptr, DWORD style = 0);

    // Registers the window class "IPAddr" for dialog templates (custom controls,
    // "classStyle" carrying IPAS_NOVALIDATE); the result is kept, so later calls
    // only return it.
    static BOOL RegisterClass();

    // The three private messages; any other message gives 0.
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The field's edit (1..4), nullptr outside.
    CIPAddrEdit* GetField(int field) const;
    void SetCommandHandler(CommandHandler handler) { m_commandHandler = std::move(handler); }

    // Geometry kept by the layout, in the control's client coordinates.
    const QRect& GetFieldRect(int index) const { return m_rcFields[static_cast<size_t>(index)]; }
    const QRect& GetDotRect(int index) const { return m_rcDots[static_cast<size_t>(index)]; }
    BOOL IsReadOnly() const { return m_bReadOnly; }
    BOOL IsNoValidate() const { return m_bNoValidate; }

    // Called by the fields.
    enum class Nav { Tab, Enter, NextField, ArrowRight, ArrowLeft };
    void OnChildChar(CIPAddrEdit* field, Nav nav, bool shift);
    void OnFieldTyped(CIPAddrEdit* field);
    // Escape in a field: true when it went to the outer dialog as IDCANCEL.
    bool OnFieldEscape();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    int FieldIndex(const CIPAddrEdit* field) const;
    void FocusField(int index, bool selectAll);
    void MoveToTabStop(bool previous);
    void PressDefaultButton();
    void Notify();
    void ApplyColors();
    LRESULT GetAddress(bool showMessage, IPAddrValue* value);
    // Field-full check: false (the field keeps the focus) when out of 0..255.
    bool CheckFullField(int index);

    std::array<CIPAddrEdit*, 4> m_Addr{};
    std::array<QRect, 4> m_rcFields{};
    std::array<QRect, 3> m_rcDots{};
    BOOL m_bEnabled = TRUE;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bNoValidate = FALSE;
    CommandHandler m_commandHandler;
};

// Dialog data exchange of an IP control found by `id` in `parent`'s children.
// Saving reads the address with messages on: false (the data stays) when a
// field is invalid. Loading sets the address.
bool ExchangeIPAddress(QWidget& parent, int id, bool saving, BYTE (&value)[4]);
// The same through a "%d.%d.%d.%d" text; loading splits the text at its dots
// (10.1 loads as 10, 0, 0, 1).
bool ExchangeIPAddressText(QWidget& parent, int id, bool saving, CString& value);
