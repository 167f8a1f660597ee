// The sub-dialogs of the 4x4 multiviewer and 4x4 video-wall processor panels,
// and the sixteen-name sub-dialog of the second-generation "G" matrix switcher:
// the EDID choice of each input, the input and output names, OSD of each entry,
// the outputs' video settings, the video wall's panel flip and bezels, and the
// multiview layout.
//
// Unlike the shared forwarders, these tell every hosting panel that is set
// (multiviewer first, then video wall, then "G" switcher) and give it the
// values themselves: an item number, a name list, a clamped position. Names
// are kept to 16 characters and refused when empty, positions and bezels are
// taken when the user leaves their edit (not per keystroke) and clamped to
// their ranges before anything reaches a panel. Their settings are rows of
// named tables (qdr4x4taskpaneldlgs.cpp); hand code is left for the names and
// the bezels. Placing one: ui/taskpaneldlg.h.
#pragma once

#include <array>
#include <vector>

#include "ui/taskpaneldlg.h"

// A list of each entry n (1..4), ids firstId + n - 1: a choice below `count`
// goes to `call` as (index, n, item + offset), of every hosting panel set or
// of the `only` one.
template <class Role>
struct EntryListRow {
    int firstId;
    std::vector<CString> items;
    int count;
    int offset;
    void (Role::*call)(int index, int n, int value);
    TaskPanelOwner only = {};
};

// What the 4x4 sub-dialogs share: their entry lists as rows and the one
// function that sends a row's choice.
class CQDR4x4TaskPanelDlg : public COwnedTaskPanelDlg {
public:
    static constexpr int ENTRIES = 4;

protected:
    using COwnedTaskPanelDlg::COwnedTaskPanelDlg;
    // Each row's list of every entry reports its choice to SendEntryChoice.
    template <class Role>
    void AddEntryLists(const std::vector<EntryListRow<Role>>& rows);
    // Fills the rows' lists that the template holds, item 0 selected.
    template <class Role>
    void FillEntryLists(const std::vector<EntryListRow<Role>>& rows);
    template <class Role>
    void SendEntryChoice(const EntryListRow<Role>& row, int n);
};

// The EDID of each of the four inputs (template 1738, "EDID Settings").
class CQDR4x4DEDIDTaskPanelDlg : public CQDR4x4TaskPanelDlg {
public:
    enum { IDD = 1738 };
    static constexpr int IDC_EDID_FIRST = 1471;  // input n: 1470 + n
    static constexpr int INPUTS = 4;
    static constexpr int EDID_ITEMS = 16;

    explicit CQDR4x4DEDIDTaskPanelDlg(QWidget* parent = nullptr);
    // Fills the four lists and selects item 0 in each.
    BOOL OnInitDialog() override;
    void SetIndex(int index) { m_nIndex = index; }

    // The EDID list of an input, item number = position.
    static std::vector<CString> EdidItems();
};

// What the two names sub-dialogs share: N input and N output names in the
// edits from 3048 on (inputs first), each kept to 16 characters as it is
// typed, and "Update Names" (3023), which refuses an empty name with a message.
template <size_t N>
class CIoNamesTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    static constexpr int IDC_INPUT_FIRST = 3048;
    static constexpr int IDC_OUTPUT_FIRST = 3048 + int(N);
    static constexpr int IDC_UPDATE = 3023;
    static constexpr int NAME_LENGTH_MAX = 16;

    // Clears the index, the owners and every name, then creates the window.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;
    BOOL OnInitDialog() override;
    // Input names 1..N, then output names 1..N; shown at once.
    void SetNames(const std::array<CString, 2 * N>& names);

    std::array<CString, N> m_strInput;
    std::array<CString, N> m_strOutput;

protected:
    CIoNamesTaskPanelDlg(std::vector<TaskPanelOwner> order, QWidget* parent);
    // Reads the edits; false (after the message) when one of the first
    // `count` inputs, then outputs, is empty.
    bool ReadAllGiven(int count);
    virtual void OnUpdateNames() = 0;

private:
    void OnNameChanged();
    void ReadNames();
    void WriteNames();
    bool m_bWriting = false;  // our own writes into the edits read nothing back
};

// Names of four inputs and four outputs with "Update Names" (template 1743,
// "Input/Output Name"): edits 3048..3051 and 3052..3055.
class CQDR4x4NamesTaskPanel2Dlg : public CIoNamesTaskPanelDlg<4> {
public:
    enum { IDD = 1743 };

    explicit CQDR4x4NamesTaskPanel2Dlg(QWidget* parent = nullptr);
    void SetIndex(int index) { m_nIndex = index; }

private:
    void OnUpdateNames() override;
};

// Names of eight inputs and eight outputs (template 1754, "Input/Output Name"
// of the second-generation "G" switcher panel): edits 3048..3055 and
// 3056..3063. The model is the index: 0 is the 4x4 switcher.
class CFZ8x8GNamesTaskPanelDlg : public CIoNamesTaskPanelDlg<8> {
public:
    enum { IDD = 1754 };

    explicit CFZ8x8GNamesTaskPanelDlg(QWidget* parent = nullptr);
    // 0 hides the name edits of inputs and outputs 5..8 (their labels stay).
    void SetModel(int model);
    int GetModel() const { return m_nIndex; }

private:
    void OnUpdateNames() override;
};

// One name at a time (template 1742): the entry chosen in "Input/Output:"
// (3043, filled from the entry names given to it; entries 0..3 are inputs 1..4,
// 4..7 outputs 1..4) shows the hosting panel's name for it in "Name:" (3047),
// and "Update Name" (3023) hands the typed name for that entry to the panels.
// The four-name edits of CIoNamesTaskPanelDlg do not fit its single edit, so it
// shares only the owner dispatch and the command-text check.
class CQDR4x4NamesTaskPanelDlg : public CQDR4x4TaskPanelDlg {
public:
    enum { IDD = 1742 };
    static constexpr int IDC_ENTRY = 3043;
    static constexpr int IDC_NAME = 3047;
    static constexpr int IDC_UPDATE = 3023;

    explicit CQDR4x4NamesTaskPanelDlg(QWidget* parent = nullptr);
    // Clears the index, the owners and the name, then creates the window.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;
    // Fills the entry list (item 0 selected), and the OSD lists of a template
    // that holds them; shows the name.
    BOOL OnInitDialog() override;
    void SetIndex(int index) { m_nIndex = index; }
    // The entry names of the list; shown at once when the window exists.
    void SetEntries(std::vector<CString> entries);

    CString m_strName;  // edit 3047

private:
    void OnEntrySelected();
    void OnUpdateName();
    void ShowName();
    std::vector<CString> m_entries;
    bool m_bWriting = false;  // our own writes into the edit read nothing back
};

// OSD on/off, size and position of four inputs (template 1739, multiviewer) or
// outputs (template 1752, video-wall processor), "OSD Settings".
class CQDR4x4InputsTaskPanelDlg : public CQDR4x4TaskPanelDlg {
public:
    enum { IDD = 1739, IDD_VIDEO_WALL = 1752 };
    static constexpr int IDC_NAME_FIRST = 3050;      // entry name text 3050..3053
    static constexpr int IDC_OSD_FIRST = 3013;       // 3013..3016
    static constexpr int IDC_OSD_SIZE_FIRST = 3009;  // 3009..3012
    static constexpr int IDC_X_FIRST = 4180;         // 4180..4183
    static constexpr int IDC_Y_FIRST = 4188;         // 4188..4191
    // The step buttons of entry n: X "<" 3023 + 2(n-1), Y "<" 3024 + 2(n-1),
    // X ">" 1004 + 2(n-1), Y ">" 1005 + 2(n-1).
    static constexpr int IDC_X_LESS_FIRST = 3023;
    static constexpr int IDC_Y_LESS_FIRST = 3024;
    static constexpr int IDC_X_MORE_FIRST = 1004;
    static constexpr int IDC_Y_MORE_FIRST = 1005;
    static constexpr int X_MAX = 3839;
    static constexpr int Y_MAX = 2059;
    static constexpr int POS_MIN = 1;
    static constexpr int STEP = 10;

    explicit CQDR4x4InputsTaskPanelDlg(QWidget* parent = nullptr);
    // Clears the index and both owners, sets all eight positions to 1.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;
    // Fills the OSD and OSD size lists (item 0 selected), shows the positions.
    BOOL OnInitDialog() override;
    void SetIndex(int index) { m_nIndex = index; }

    // The data exchange of the positions; an edit without a number is prompted
    // for and stops the reading there (false).
    bool ReadPositions();
    void WritePositions();

    std::array<int, 4> m_nX{1, 1, 1, 1};  // edits 4180..4183
    std::array<int, 4> m_nY{1, 1, 1, 1};  // edits 4188..4191

private:
    // A position of each entry: its edits, its step buttons and what it calls.
    struct PositionRow {
        int editFirst, lessFirst, moreFirst;  // entry n: editFirst + n - 1, a button first + 2(n-1)
        int max;
        std::array<int, 4> CQDR4x4InputsTaskPanelDlg::*values;
        void (CModelOutputsOwner::*call)(int index, int n, int value);
    };
    static const PositionRow POSITION_ROWS[2];

    void OnStep(const PositionRow& row, int n, int delta);
    void OnPositionCommitted(const PositionRow& row, int n);
    void SendPosition(const PositionRow& row, int n);
    bool m_bWriting = false;  // our own writes into the edits report nothing
};

// Video format, test pattern, serial IR direction and no-signal message of four
// outputs (template 1740, "Outputs Settings").
class CQDR4x4OutputsTaskPanelDlg : public CQDR4x4TaskPanelDlg {
public:
    enum { IDD = 1740 };
    static constexpr int IDC_PATTERN_FIRST = 4230;    // 4230..4233
    static constexpr int IDC_SERIAL_IR_FIRST = 4234;  // 4234..4237
    static constexpr int IDC_FORMAT_FIRST = 4242;     // 4242..4245
    static constexpr int IDC_NO_SIGNAL_FIRST = 4246;  // 4246..4249

    explicit CQDR4x4OutputsTaskPanelDlg(QWidget* parent = nullptr);
    // Fills every list and selects item 0.
    BOOL OnInitDialog() override;
    void SetIndex(int index) { m_nIndex = index; }
};

// Panel flip and bezel adjustment of four outputs (template 1751, "VW Settings").
class CHV4x4ProKVideoWallTaskPanelDlg : public CQDR4x4TaskPanelDlg {
public:
    enum { IDD = 1751 };
    static constexpr int IDC_DEFAULT = 3068;
    static constexpr int IDC_APPLY = 3069;
    static constexpr std::array<int, 4> IDC_FLIP_ON{3045, 3050, 3055, 3057};
    static constexpr std::array<int, 4> IDC_FLIP_OFF{3044, 3049, 3054, 3056};
    static constexpr std::array<int, 4> IDC_BEZEL_LEFT{3046, 3047, 3048, 3051};
    static constexpr std::array<int, 4> IDC_BEZEL_TOP{3058, 3059, 3060, 3061};
    static constexpr std::array<int, 4> IDC_BEZEL_RIGHT{3064, 3065, 3066, 3067};
    static constexpr std::array<int, 4> IDC_BEZEL_BOTTOM{3052, 3053, 3062, 3063};
    static constexpr int BEZEL_MAX = 99;

    explicit CHV4x4ProKVideoWallTaskPanelDlg(QWidget* parent = nullptr);
    // Clears the index, the owner, the flips and the bezel values.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;
    // Shows the stored values.
    BOOL OnInitDialog() override;
    void SetIndex(int index) { m_nIndex = index; }

    bool ReadValues();
    void WriteValues();

    std::array<int, 4> m_nFlip{};  // 0 off, 1 on
    std::array<int, 4> m_nLeft{};
    std::array<int, 4> m_nTop{};
    std::array<int, 4> m_nRight{};
    std::array<int, 4> m_nBottom{};

private:
    void OnBezelCommitted(int id);
    void OnDefault();
    void OnApply();
    void Apply();
    bool m_bWriting = false;
};

// Screen mode, audio, border and the four source windows of the multiviewer
// (template 1741). The multiviewer panel keeps one, but places it in no group;
// CQDR4x4MultiviewSends (ui/qdr4x4multiviewsends.h) sends its settings. The colour button 3021 becomes a colour picker that shows the
// border colour; a colour chosen there reaches OnBorderColorChosen.
class CQDR4x4MultiviewTaskPanelDlg : public CQDR4x4TaskPanelDlg {
public:
    enum { IDD = 1741 };
    static constexpr int IDC_COLOR = 3021;
    static constexpr int IDC_SAVE = 3022;
    static constexpr int IDC_SCREEN_MODE = 3041;
    static constexpr int IDC_PRESET = 3042;
    static constexpr int IDC_AUDIO_INPUT = 3043;
    static constexpr int IDC_AUDIO_DELAY = 3044;
    static constexpr int IDC_BORDER_LINE = 3045;
    static constexpr int IDC_SCREEN_PRIORITY = 3046;
    static constexpr int IDC_AUDIO_OUTPUT = 4153;
    static constexpr int IDC_PRIORITY_FIRST = 4238;  // 4238..4241
    static constexpr int IDC_START_X_FIRST = 4176;   // 4176..4179
    static constexpr int IDC_START_Y_FIRST = 4184;   // 4184..4187
    static constexpr int IDC_END_X_FIRST = 4192;     // 4192..4195
    static constexpr int IDC_END_Y_FIRST = 4196;     // 4196..4199
    static constexpr COLORREF NO_COLOR = static_cast<COLORREF>(-1);
    static constexpr int END_DEFAULT = 1000;

    explicit CQDR4x4MultiviewTaskPanelDlg(QWidget* parent = nullptr);
    // Fills the lists (item 0 selected) and shows the stored values.
    BOOL OnInitDialog() override;
    void SetIndex(int index) { m_nIndex = index; }
    // Stores the border colour and shows it in the picker (nothing is told).
    void SetBorderColor(COLORREF colour);
    // A colour chosen for the border: stored and told to the multiviewer panel.
    void OnBorderColorChosen(COLORREF colour);

    bool ReadValues();
    void WriteValues();
    // After a priority reorder: "Screen Priority:" shows the code and each
    // source's list its priority (1..4; another value selects nothing).
    void ShowPriorities(int code, const std::array<int, 4>& priorities);

    COLORREF m_crBorder = NO_COLOR;
    int m_nScreenPriority = 0;  // edit 3046, exchanged only
    int m_nAudioDelay = 0;      // edit 3044
    std::array<int, 4> m_nStartX{};
    std::array<int, 4> m_nStartY{};
    std::array<int, 4> m_nEndX{END_DEFAULT, END_DEFAULT, END_DEFAULT, END_DEFAULT};
    std::array<int, 4> m_nEndY{END_DEFAULT, END_DEFAULT, END_DEFAULT, END_DEFAULT};

private:
    // An edit changed by the user: reads the edits, then `send` tells the panel.
    void SendEdited(const std::function<void(CMultiviewOwner&)>& send);
    bool m_bWriting = false;
};
