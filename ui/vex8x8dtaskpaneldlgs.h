// The sub-dialogs of the 8x8 matrix switcher panel (Vex8x8D): per-input mode
// and per-output video format, ARC and long range; the relays and control
// port assignments; the EDID of each input; and the audio input types (no
// panel shows that one). Each fills its own lists and hands the panel the
// list positions it reads, with the 1-based input or output; the panel
// stores them in the device and queues the matching write. A missing
// selection, a position outside the lists or an unset owner calls nothing;
// setters ignore arguments outside their ranges. Placing one: ui/taskpaneldlg.h.
#pragma once

#include "ui/taskpaneldlg.h"

// Template 1694: inputs 1..8 "Off"/"On"; outputs 1..8 video format
// "Auto"/"Forced DVI"/"Bypass", ARC and long range "Off"/"On".
class CZV8x8DIOTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1694 };
    static constexpr int COUNT = 8;
    static constexpr int INPUT_MODES = 2;
    static constexpr int VIDEO_FORMATS = 3;

    // Control ids of input n (0..7) and of output n's three lists.
    static constexpr int InputId(int n) { return 1378 + n; }
    static constexpr int VideoFormatId(int n) { return n == 0 ? 1386 : 1395 + 3 * (n - 1); }
    static constexpr int ArcId(int n) { return VideoFormatId(n) + 1; }
    static constexpr int LongRangeId(int n) { return VideoFormatId(n) + 2; }

    explicit CZV8x8DIOTaskPanelDlg(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    // Input or output 0..7 and an item of that list.
    void SelectInputMode(int input, int item);
    void SelectVideoFormat(int output, int item);
    void SelectArc(int output, int item);
    void SelectLongRange(int output, int item);

private:
    // The selected item of `id` when it is 0..count-1, else -1.
    int Selected(int id, int count) const;
    void Select(int id, int n, int item, int count);
};

// Template 1695: "Relay 1", "Relay 2"; "Control Output:" kind (1392) and
// number (1393); "Current", "Set New", "Add New"; "Control Type:" (1390:
// "IR", "RS232", "Other") and "Source/Value:" (1391, SourceCodeOfItem).
class CZV8x8DControlTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1695 };
    static constexpr int IDC_RELAY1 = 1080;
    static constexpr int IDC_RELAY2 = 1081;
    static constexpr int IDC_CURRENT = 1387;
    static constexpr int IDC_SET_NEW = 1388;
    static constexpr int IDC_ADD_NEW = 1389;
    static constexpr int IDC_TYPE = 1390;
    static constexpr int IDC_VALUE = 1391;
    static constexpr int IDC_KIND = 1392;
    static constexpr int IDC_NUMBER = 1393;
    static constexpr int KINDS = 4;
    static constexpr int NUMBERS = 8;
    static constexpr int TYPES = 3;

    // "Source/Value:" lists the sources a port can take as the unit reports
    // them: kind (External I/O, HDMI Input, HDMI Output, CAT5 Output) by
    // kind, numbers 1..8 within each.
    static constexpr int SOURCES = KINDS * NUMBERS;

    explicit CZV8x8DControlTaskPanelDlg(QWidget* parent = nullptr);

    // The source code of a "Source/Value:" item as the status report stores
    // it (kind x 256 + number), -1 for no item; and the item of a code, -1
    // for a code the list does not hold (0: the unit reported no source).
    static int SourceCodeOfItem(int item);
    static int ItemOfSourceCode(int code);

    BOOL OnInitDialog() override;
    // Relay 0 sets "Relay 1", any other relay "Relay 2".
    void SetRelayCheck(int relay, UINT state);
    // Selects these items in 1392, 1393, 1390 and 1391.
    void SetSelections(int kind, int number, int type, int value);

private:
    // The four selections; false when one that the event needs is missing
    // or out of range (the kind 0..3, the number 0..7, the type 0..2).
    struct Choice {
        int kind, number, type, value;
    };
    bool Read(Choice& c, bool needType, bool needValue) const;
    void OnOutputSelected();
    void OnTypeSelected();
    void OnSourceSelected();
    void OnCurrent();
    void OnSetNew(bool add);
    void OnRelay(int relay, int id);
};

// Template 1699: the EDID list of each input. The eight-output model (0, or
// any value but 1) lists "Copy HDMI Output 1..8", "Copy CAT5 Output 1..8" and
// fifteen built-in defaults; the six-output model (1) lists copies of the
// outputs 1..6 only and "Not Used" (disabled) for inputs 7 and 8. A choice
// reaches the panel numbered as in the eight-output list: 0..7 HDMI copies,
// 8..15 CAT5 copies, 16 on the defaults.
class CZV8x8DEDIDTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1699 };
    static constexpr int IDC_INPUT = 1471;  // + input 0..7
    static constexpr int INPUTS = 8;
    static constexpr int SIX_OUTPUT_MODEL = 1;

    explicit CZV8x8DEDIDTaskPanelDlg(QWidget* parent = nullptr);

    // Fills the lists for the eight-output model.
    BOOL OnInitDialog() override;
    // Stores the model and refills the lists for it (item 0 selected).
    void SetModel(int model);
    int GetModel() const { return m_nIndex; }
    // A position in the six-output list as the eight-output list counts it.
    static int EightOutputItem(int item);

private:
    void FillLists();
    void OnInputSelected(int id);
};

// The audio input types of the matrix: a window no panel creates. Only its
// first list (1481) is attached; "Unbalanced L+/R+", "Unbalanced L-/R-",
// "Balanced", "Not Connected" are types 1..4. A choice is read and reported
// to no one.
class CZV8x8DSystemTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    static constexpr int IDC_INPUT1 = 1481;

    explicit CZV8x8DSystemTaskPanelDlg(QWidget* parent = nullptr);

    BOOL OnInitDialog() override;
    // Input 0..7, type 1..4 (only input 0 has a list).
    void SelectAudioType(int input, int type);
    // The type chosen last in the list (0 before any choice).
    int GetChosenType() const { return m_nChosenType; }

private:
    int m_nChosenType = 0;
};
