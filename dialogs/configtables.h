// What the configuration tool (1725) and the configuration editor (1737)
// share about their three tables: the prohibited unit addresses, planned
// addresses and placeholder MACs, the row colours, the wall check, the list
// columns and the forwarding of the lists' calls to the dialog's callbacks.
#pragma once

#include <array>
#include <memory>

#include "device/switcherplan.h"
#include "dialogs/checkeditlistctrl.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDeviceSessionRoles;
class CSDevice;
struct VideoWallInfo;

// Rows of each table of both dialogs.
constexpr int CONFIG_TABLE_SIZE = 256;

// Cell colours of the tables (0x00BBGGRR).
constexpr COLORREF CONFIG_COLOR_BLUE = 0xFF5C5C;
constexpr COLORREF CONFIG_COLOR_GREEN = 0x5CFF5C;
constexpr COLORREF CONFIG_COLOR_ORANGE = 0x5CA0FF;
constexpr COLORREF CONFIG_COLOR_RED = 0x5C5CFF;
constexpr COLORREF CONFIG_COLOR_WHITE = 0xFFFFFF;

// A row's colour by its state: 1 in work, 2 configured, 3 failed, else white.
COLORREF ConfigRowStateColor(int state);

// The four numbers of a dotted address as one value; missing ones count 0.
unsigned ParseIpValue(const CString& text);
// `base` + `offset` in the three-digit form; past .255 the count carries on
// into the next number, so every planned address stays a valid one.
CString PlanIp(unsigned base, int offset);
// The switch MAC of a row not yet identified (slot from 0; slot 255 wraps to
// 00 so that every placeholder stays a MAC).
CString PlaceholderMac(bool output, int slot);

// Plans row `row` of the input (or output) table in both copies, making the
// record when missing: ID `firstId` + row, addresses two per row from
// `base`, the name "Input n" / "Output n" and the placeholder MAC.
void PrefillUnitRow(std::unique_ptr<CSDevice>& slot, CDeviceSessionRoles* frame, bool output, int row, unsigned base,
                    int firstId);

// Wall row `w` planned afresh, made when missing: ID w + 1, two decoders
// wide and one high from decoder `nextDecoder`, which moves on behind it,
// named "Video Wall n". Returns the row's state: 3 when the wall needs
// decoders past `outputs`, else 0.
int PlanDefaultWall(std::unique_ptr<VideoWallInfo>& slot, int w, int& nextDecoder, int outputs);

// Wall row `row` of a list: VW ID, first decoder, width, height and name
// (empty cells for no wall).
void FillWallListRow(CCheckEditListCtrl* list, int row, const VideoWallInfo* wall);

// The list holds `rows` rows: rebuilt empty when their number changed, left
// as they are (to be rewritten in place) otherwise. A run refreshes the
// lists after every unit, and rebuilding 256 rows each time would make long
// runs crawl.
void SizeListRows(CCheckEditListCtrl* list, int rows);

// The wall check after an edit: a wall is wrong (3) when it needs decoders
// past `outputs` or overlaps its neighbours, else 0; a missing wall is 0.
void RecheckVideoWalls(const std::array<std::unique_ptr<VideoWallInfo>, CONFIG_TABLE_SIZE>& walls, int count,
                       int outputs, int (&states)[CONFIG_TABLE_SIZE]);

// A dialog's plan (its family, switcher name, the three tables and their
// counts) in the form its switcher file is made from; `startId` is the first
// input's ID.
template <class Dialog>
SwitcherPlanTables PlanTablesOf(const Dialog& dialog, int startId)
{
    SwitcherPlanTables plan;
    plan.family = dialog.m_nFamily;
    plan.name = dialog.m_strSwitchName;
    plan.startId = startId;
    plan.inputs = dialog.m_arrInputs.data();
    plan.inputCount = dialog.m_nInputs;
    plan.outputs = dialog.m_arrOutputs.data();
    plan.outputCount = dialog.m_nOutputs;
    plan.walls = dialog.m_arrVideoWalls.data();
    plan.wallCount = dialog.m_nVideoWalls;
    return plan;
}

struct ConfigListColumn {
    const char16_t* title;
    int width;
};
// Gives the list its owner role and its left-aligned columns, then the
// check-box header.
void SetupConfigList(CCheckEditListCtrl* list, CheckListRole role, CCheckEditListOwner* owner,
                     const ConfigListColumn* columns, int count);

// Moves the list under its title `label`: as wide as the label, a height of
// `heightFactor` times that width, 1.5 label heights below the label's top.
void PlaceListUnderLabel(const QWidget& label, CCheckEditListCtrl* list, double heightFactor);

// Keeps a list's scroll place across a rebuild: the place is taken back when
// it was less than 2000 pixels down, else the list stays at the top.
class ListScrollKeeper {
public:
    explicit ListScrollKeeper(CCheckEditListCtrl* list);
    void Restore() const;

private:
    CCheckEditListCtrl* m_list;
    int m_position = 0;
    int m_offset = 0;
};

// Forwards the calls of a dialog's three lists (input, output and wall list
// ids) to the dialog's callbacks of the same role. The connection mark and
// the procedure query reach the dialog only where it has them.
template <class Dialog>
class CConfigListOwner : public CCheckEditListOwner {
public:
    CConfigListOwner(Dialog& dialog, int inputListId, int outputListId)
        : m_dlg(dialog), m_inputId(inputListId), m_outputId(outputListId)
    {
    }

    void OnListItemChecked(int listId, int row, int ticked) override
    {
        if (listId == m_inputId)
            m_dlg.SetInputChecked(row, ticked);
        else if (listId == m_outputId)
            m_dlg.SetOutputChecked(row, ticked);
        else
            m_dlg.SetVideoWallChecked(row, ticked);
    }
    bool IsListItemChecked(int listId, int row) override
    {
        if constexpr (requires(Dialog& d) { d.IsInputChecked(0); }) {
            if (listId == m_inputId)
                return m_dlg.IsInputChecked(row);
            if (listId == m_outputId)
                return m_dlg.IsOutputChecked(row);
            return m_dlg.IsVideoWallChecked(row);
        } else {
            (void)listId;
            (void)row;
            return true;
        }
    }
    bool OnListCellEdited(int listId, int row, int column, const CString& text) override
    {
        if (listId == m_inputId)
            return m_dlg.OnInputCellEdited(row, column, text);
        if (listId == m_outputId)
            return m_dlg.OnOutputCellEdited(row, column, text);
        return m_dlg.OnVideoWallCellEdited(row, column, text);
    }
    COLORREF GetListCellTextColor(int listId, int row, int column) override
    {
        if (listId == m_inputId)
            return m_dlg.GetInputTextColor(row, column);
        if (listId == m_outputId)
            return m_dlg.GetOutputTextColor(row, column);
        return m_dlg.GetVideoWallTextColor(row, column);
    }
    COLORREF GetListCellBackColor(int listId, int row, int column) override
    {
        if (listId == m_inputId)
            return m_dlg.GetInputCellColor(row, column);
        if (listId == m_outputId)
            return m_dlg.GetOutputCellColor(row, column);
        return m_dlg.GetVideoWallCellColor(row, column);
    }
    void SetListConnectionMark(int listId, int row, int usb) override
    {
        if constexpr (requires(Dialog& d) { d.SetInputConnectionMark(0, 0); }) {
            if (listId == m_inputId)
                m_dlg.SetInputConnectionMark(row, usb);
            else if (listId == m_outputId)
                m_dlg.SetOutputConnectionMark(row, usb);
        } else {
            (void)listId;
            (void)row;
            (void)usb;
        }
    }
    void ShowListRowInfo(int listId, int row) override
    {
        if (listId == m_inputId)
            m_dlg.ShowInputRowInfo(row);
        else if (listId == m_outputId)
            m_dlg.ShowOutputRowInfo(row);
        else
            m_dlg.ShowVideoWallRowInfo(row);
    }
    bool IsProcedureRunning() override
    {
        if constexpr (requires(Dialog& d) { d.IsProcedureRunning(); })
            return m_dlg.IsProcedureRunning();
        else
            return false;
    }

private:
    Dialog& m_dlg;
    int m_inputId;
    int m_outputId;
};
