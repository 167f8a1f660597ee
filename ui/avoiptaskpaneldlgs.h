// The sub-dialogs of the AV-over-IP decoder and encoder panels: video and
// audio (NX470 and NX370 families), the video-wall position of a decoder's
// output, the window of that output inside a mosaic, and the encoder's EDID
// copy. The panel fills, relabels and reads the controls of the video/audio
// and video-wall sub-dialogs itself; those forward only their hidden buttons
// and "Output Type:". The mosaic sub-dialog keeps its nine numbers, clamps and
// steps them and reports each change to the panel at once; the EDID sub-dialog
// hands the panel one decoder number. Placing one: ui/taskpaneldlg.h.
#pragma once

#include "ui/taskpaneldlg.h"

// Video and audio of an NX470-family unit: template 1620 in the decoder
// panel, 1731 in the encoder panel.
class CNX470VASTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD_DECODER = 1620, IDD_ENCODER = 1731 };
    static constexpr int IDC_OUTPUT_ON = 1334;
    static constexpr int IDC_HPD = 1335;
    static constexpr int IDC_HDCP = 1336;
    static constexpr int IDC_AUDIO_SOURCE = 1337;  // "Debugging:" in the decoder panel
    static constexpr int IDC_SWITCH_INPUT_ID = 1338;
    static constexpr int IDC_VOLUME = 1339;
    static constexpr int IDC_BALANCE = 1340;
    static constexpr int IDC_BASS = 1341;
    static constexpr int IDC_MIDDLE = 1342;
    static constexpr int IDC_TREBLE = 1343;
    static constexpr int IDC_AUDIO_MUTE = 1344;
    static constexpr int IDC_DELAY = 1345;
    static constexpr int IDC_VIDEO_MUTE = 1346;
    static constexpr int IDC_LOCAL_SWITCH = 1347;
    static constexpr int IDC_VIDEO_SOURCE = 1348;
    static constexpr int IDC_SWITCH_VIDEO_ID = 1349;
    static constexpr int IDC_SWITCH_AUDIO_ID = 1350;
    static constexpr int IDC_SWITCH_USB_ID = 1351;
    static constexpr int IDC_LABEL_SWITCH_INPUT_ID = 1361;
    static constexpr int IDC_LABEL_AUDIO_SOURCE = 1362;
    static constexpr int IDC_LABEL_LOCAL_SWITCH = 1363;
    static constexpr int IDC_LABEL_VIDEO_SOURCE = 1364;
    static constexpr int IDC_APPLY = 1366;  // hidden
    static constexpr int IDC_CLEAR_SWITCH_CONFIGURATION = 1367;  // hidden
    static constexpr int IDC_OUT_RESOLUTION = 1368;
    static constexpr int IDC_AUDIO_MONO = 1595;

    explicit CNX470VASTaskPanelDlg(QWidget* parent = nullptr);
};

// Video of an NX370 unit: template 1715 in the decoder panel, 1732 in the
// encoder panel. The same ids as the NX470 one where the controls match.
class CNX370VASTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD_DECODER = 1715, IDD_ENCODER = 1732 };
    static constexpr int IDC_OUTPUT_ON = 1334;
    static constexpr int IDC_HPD = 1335;
    static constexpr int IDC_HDCP = 1336;
    static constexpr int IDC_DEBUGGING = 1337;
    static constexpr int IDC_SWITCH_INPUT_ID = 1338;
    static constexpr int IDC_VIDEO_MUTE = 1346;
    static constexpr int IDC_LABEL_SWITCH_INPUT_ID = 1361;
    static constexpr int IDC_LABEL_DEBUGGING = 1362;
    static constexpr int IDC_APPLY = 1366;  // hidden
    static constexpr int IDC_CLEAR_SWITCH_CONFIGURATION = 1367;  // hidden
    static constexpr int IDC_OUT_RESOLUTION = 1368;  // decoder only

    explicit CNX370VASTaskPanelDlg(QWidget* parent = nullptr);
};

// The video-wall position of a decoder's output (template 1621, both decoder panels).
class CNX470VWallTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1621 };
    static constexpr int IDC_ROTATION = 1360;
    static constexpr int IDC_APPLY = 1365;  // hidden
    static constexpr int IDC_OUTPUT_TYPE = 1366;
    static constexpr int IDC_VW_ON = 1346;  // hidden
    static constexpr int IDC_ID = 1347;
    static constexpr int IDC_HORIZ = 1348;
    static constexpr int IDC_VERT = 1349;
    static constexpr int IDC_POS = 1350;
    static constexpr int IDC_SUB_HORIZ = 1351;
    static constexpr int IDC_SUB_VERT = 1352;
    static constexpr int IDC_SUB_POS = 1353;
    static constexpr int IDC_BEZEL_H = 1354;
    static constexpr int IDC_BEZEL_V = 1355;
    static constexpr int IDC_SCREEN_H = 1356;
    static constexpr int IDC_SCREEN_V = 1357;
    static constexpr int IDC_SCALE_H = 1358;
    static constexpr int IDC_SCALE_V = 1359;
    // The hidden "Move Screen Position" block.
    static constexpr int IDC_MOVE_LEFT = 1361;
    static constexpr int IDC_MOVE_RIGHT = 1362;
    static constexpr int IDC_MOVE_UP = 1363;
    static constexpr int IDC_MOVE_DOWN = 1364;

    explicit CNX470VWallTaskPanelDlg(QWidget* parent = nullptr);
};

// The window of a decoder's output inside a mosaic (template 1727, NX470
// decoder panel). Its numbers are exchanged with their edits as integers.
class CNX470VWMosaicTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1727 };
    static constexpr int IDC_ROTATION = 1360;
    static constexpr int IDC_APPLY = 1365;  // hidden, does nothing
    static constexpr int IDC_OUTPUT_TYPE = 1366;
    static constexpr int IDC_MOSAIC = 1367;
    static constexpr int IDC_TOTAL = 2990;
    static constexpr int IDC_POSITION = 2991;
    static constexpr int IDC_ID = 1347;
    static constexpr int IDC_LEFT = 1361;
    static constexpr int IDC_RIGHT = 1362;
    static constexpr int IDC_TOP = 1363;
    static constexpr int IDC_BOTTOM = 1364;
    static constexpr int IDC_SCREEN_WIDTH = 1368;
    static constexpr int IDC_SCREEN_HEIGHT = 1369;
    static constexpr int IDC_TOP_MINUS = 1011;
    static constexpr int IDC_TOP_PLUS = 1012;
    static constexpr int IDC_LEFT_MINUS = 1013;
    static constexpr int IDC_LEFT_PLUS = 1014;
    static constexpr int IDC_BOTTOM_MINUS = 1022;
    static constexpr int IDC_BOTTOM_PLUS = 1023;
    static constexpr int IDC_RIGHT_MINUS = 1024;
    static constexpr int IDC_RIGHT_PLUS = 1025;

    // The bounds the edits keep (in canvas units).
    static constexpr int EDGE_MAX = 9999;
    static constexpr int SCREEN_MAX = 10000;
    static constexpr int STEP = 10;

    explicit CNX470VWMosaicTaskPanelDlg(QWidget* parent = nullptr);

    // Sets the numbers to total 1, position 1, ID 0, window 0,0 to 9999,9999
    // on a canvas of 10000 x 10000, then creates the window showing them.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;
    BOOL OnInitDialog() override;

    // The data exchange: the edits into the numbers, in member order; an edit
    // that holds no number shows the framework's prompt and stops the reading
    // there (false). WriteEdits shows the numbers in their edits; the changes
    // it makes call nothing on the panel.
    bool ReadEdits();
    void WriteEdits();

    int m_nTotal = 1;          // edit 2990
    int m_nPosition = 1;       // edit 2991
    int m_nMosaicId = 0;       // edit 1347
    int m_nLeft = 0;           // edit 1361
    int m_nTop = 0;            // edit 1363
    int m_nRight = EDGE_MAX;   // edit 1362
    int m_nBottom = EDGE_MAX;  // edit 1364
    int m_nScreenWidth = SCREEN_MAX;   // edit 1368
    int m_nScreenHeight = SCREEN_MAX;  // edit 1369

private:
    // Which number an edge edit or step button moves.
    int* Edge(int editId);
    void OnTotalChanged();
    void OnPositionChanged();
    void OnEdgeChanged(int editId);
    void OnScreenSizeChanged(int editId);
    void OnStep(int editId, int delta);
    // Calls `method` of the first owner set that takes the mosaic role.
    void Tell(void (CAvoipMosaicOwner::*method)());
    // Reads the edits, lets `clamp` correct the numbers (true when it changed
    // one), writes them back when it did; false when nothing is to be called.
    template <class Clamp>
    bool Exchange(Clamp clamp);
    // Writing back changes the edits, which report it: those reports are ours, not the user's.
    bool m_bWriting = false;
};

// "Copy EDID from DEC:" of an encoder (template 1724, both encoder panels).
class CZVNX470EDIDTaskPanelDlg : public COwnedTaskPanelDlg {
public:
    enum { IDD = 1724 };
    static constexpr int IDC_APPLY = 2959;
    static constexpr int IDC_DECODER = 2960;

    explicit CZVNX470EDIDTaskPanelDlg(QWidget* parent = nullptr);

    // Clears the index and the decoder number, then creates the window.
    BOOL Create(UINT nIDTemplate, QWidget* pParentWnd) override;
    // Shows the decoder number.
    BOOL OnInitDialog() override;
    void SetIndex(int index) { m_nIndex = index; }

    int m_nDecoder = 0;  // edit 2960

private:
    // Reads the number; 1 or more goes to every encoder panel that is set.
    // A text that is no number is prompted for and sends nothing.
    void OnApply();
};
