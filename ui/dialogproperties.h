// The panel host of the Properties pane: it owns one settings panel per device
// family (27 panel objects, made once with the host's window) and shows
// exactly one of them, bound to the selected object. The pick goes by the
// selection kind and, for a device, by its type code (the table in
// dialogproperties.cpp).
//
// A panel holds an object only while it is the one on show: every change of
// the selection first unbinds the panels that held something else, so a
// hidden panel never keeps a pointer to a device that a rescan deleted, and
// the pane's commands always reach the panel bound to the current selection.
#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>

#include "ui/paneservices.h"

class CSDevice;
class QWidget;
class CDialogPropertiesWnd;

class CDialogProperties {
public:
    // Panel slots, in the order in which the panels are constructed.
    enum Panel : int {
        PANEL_EMPTY,          // no selection, other kinds, type codes without a panel
        PANEL_EMPTY_SPARE,    // made on its first use, sized and hidden, never shown
        PANEL_LT650,          // type 32, firmware below 2.0.0
        PANEL_LT650J,         // type 32, firmware 2.0.0 and later
        PANEL_RQ3000,         // type 34
        PANEL_NX2800RX,       // selection kind 30
        PANEL_NX2800TX,       // selection kind 29
        PANEL_VIRTUAL_RX,     // selection kind 17
        PANEL_VIRTUAL_TX,     // selection kind 16
        PANEL_NX470RX,        // types 38, 40
        PANEL_NX470TX,        // types 37, 39
        PANEL_NX370RX,        // type 42
        PANEL_NX370TX,        // type 41
        PANEL_ORB8x8,         // type 11
        PANEL_JB8,            // type 28
        PANEL_JB8_2,          // type 31
        PANEL_ZVCAM,          // type 47
        PANEL_VEX8x8D,        // type 10
        PANEL_FZ8x8G,         // types 12, 13, sub-type other than 1
        PANEL_FZ8x8G_2,       // types 12, 13, sub-type 1
        PANEL_PY2_8G,         // types 15, 16
        PANEL_PRESENTATION,   // types 17 to 23, 26, 27
        PANEL_PRESENTATION_USB,  // types 24, 25
        PANEL_QMBSTX,         // type 46
        PANEL_MOSAIC,         // types 43, 44
        PANEL_QDR4x4,         // type 29
        PANEL_HV4x4PROK,      // type 30
        PANEL_COUNT
    };
    static constexpr int NO_TYPE_CODE = 255;

    // The panel for a device of that type code, firmware version number
    // (a.b.c as a*10000 + b*100 + c) and sub-type; PANEL_EMPTY when the type has none.
    static Panel PanelForDevice(int typeCode, int versionNumber, int subType);
    static Panel PanelForDevice(const CSDevice& device);
    // The panel for a selection (kind and object); PANEL_EMPTY for nothing.
    static Panel PanelForSelection(int kind, const void* object);
    // The class of the panel object in a slot: a family without its own panel
    // yet names the panel that stands in for it.
    static const char* PanelClassName(int panel);

    CDialogProperties();
    ~CDialogProperties();
    CDialogProperties(const CDialogProperties&) = delete;
    CDialogProperties& operator=(const CDialogProperties&) = delete;

    // Makes the host's window (a child of `parent`) with every panel in it;
    // null when the window or a panel cannot be made (the panels made so far stay).
    QWidget* CreateWnd(QWidget* parent);
    QWidget* GetWnd() const;
    // The pane's host (all null: none): its buttons, theme and device context.
    void SetHost(const CPropertiesHost& host) { m_frameHost = host; }
    const CPropertiesHost& GetHost() const { return m_frameHost; }

    // Shows the panel for the selection, bound to `object`; returns the panel shown.
    int ShowProperties(int kind, void* object);
    // The device's values shown again in place, by the panel on show, when
    // that panel shows the device (CPropPanel::RefreshFromDevice); false
    // when the pane does not show it there (another selection, or the
    // device now calls for another panel).
    bool RefreshShownDevice(const CSDevice* device);
    // Lays the current panel over the client area, never below its minimum size.
    void RecalcLayout();
    void SetPanelTheme(int theme);
    // The pane's commands 371, 372 and 374, for the panel of the selection.
    void OnReadSettings();
    void OnUpdateChanged();
    void OnRewriteAll();

    // State, for the pane and for tests.
    int GetCurrentPanel() const { return m_nCurrent; }
    int GetLastTypeCode() const { return m_nLastTypeCode; }
    int GetSelectionKind() const { return m_nKind; }
    void* GetSelectionObject() const { return m_pObject; }
    // What the host bound the panel to (null: nothing).
    void* GetBoundObject(int panel) const;
    QWidget* GetPanelWnd(int panel) const;
    QSize GetMinimumSize(int panel) const;

private:
    friend class CDialogPropertiesWnd;
    struct Panels;
    enum class Command { Read, Update, Rewrite };

    void OnSize();
    // Where a panel of that minimum size goes: the client area, never smaller.
    QRect LayoutRect(QSize minimum) const;
    void WindowGone();
    void Bind(int panel, void* object);
    void MakeCurrent(int panel);
    void Forward(Command command);
    // Creates the panel's window on its first use (the host's window must
    // exist); false when it cannot be made.
    bool EnsureCreated(int panel);

    std::unique_ptr<Panels> m_panels;
    QPointer<CDialogPropertiesWnd> m_pWnd;
    QSize m_minimumSize[PANEL_COUNT];
    bool m_created[PANEL_COUNT] = {};
    int m_nTheme = -1;  // the theme last set; -1: none yet
    int m_nCurrent = -1;  // -1: none (before the window)
    QSize m_currentMinimum;
    int m_nLastTypeCode = NO_TYPE_CODE;
    int m_nKind = 0;
    void* m_pObject = nullptr;
    CPropertiesHost m_frameHost;
};
