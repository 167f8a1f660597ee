// The 4K AV-over-IP switcher systems (43, 44): standard and TV templates.
// Besides the switcher page the section keeps the template variant: TV
// (SpecControl 4) while an output has a display control or an input a
// source control, else standard (0).
#include <algorithm>

#include "common/irdrivers.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/generated/guirefresh_internal.h"

namespace guirefresh {
namespace {

// The values are the first index into SourceKeyCaptions, so their order must match the order of
// that table's columns.
enum { CAPTION_PAGE_UP, CAPTION_PAGE_DOWN, CAPTION_GUIDE, CAPTION_EXIT, CAPTION_LAST, CAPTION_ENTER };

struct Standard4k {
    CSDevice& d;
    GuiFields f;
    Writer& w;

    Standard4k(CSDevice& device, Writer& writer) : d(device), f(device), w(writer) {}

    // Writes every output's marker, so the previous selection is cleared too; a SelectedOutput of
    // 0 hides them all.
    void OutputIndicators()
    {
        for (int n = 1; n <= d.NumOutputs; ++n)
            w.Visible(SWITCHER, Named(u"SelectOutput_", n), n == f.SelectedOutput);
    }
    // Marks CurrentSource. Within Run this is provisional: step 8 rewrites the same markers when
    // an output is selected.
    void InputIndicators()
    {
        for (int n = 1; n <= d.NumInputs; ++n)
            w.Visible(SWITCHER, Named(u"SelectInput_", n), n == f.CurrentSource);
    }
    void DisplayControlChanged()
    {
        if (d.Owner)
            d.Owner->Canvas().OnDisplayControl();
    }

    // The input number routed to the output row on the layer shown; 0 none.
    int InputOf(const IODeviceInfo& out) const
    {
        // Routing is matched by SysID, not by position: an output whose Input is 7 yields 2 if the
        // second input row has SysID 7. The first match wins, and null rows are passed over.
        const int id = f.SwitcherMode == 2 ? out.AudInput : f.SwitcherMode == 3 ? out.USBInput : out.Input;
        const int count = std::min<int>(static_cast<int>(d.Inputs.size()), d.NumInputs);
        for (int i = 0; i < count; ++i) {
            const IODeviceInfo* in = d.Inputs[static_cast<size_t>(i)].get();
            if (in && in->SysID == id)
                return i + 1;
        }
        return 0;
    }
    // Driver numbers of the rows; -1 where the row is missing.
    int DisplayDriver(int output) const
    {
        const IODeviceInfo* row = GuiRow(d.Outputs, output);
        return row ? row->CtrlDisp : -1;
    }
    int SourceDriver(int input) const
    {
        const IODeviceInfo* row = GuiRow(d.Inputs, input);
        return row ? row->CtrlDisp : -1;
    }
    static bool InSourceTable(int k) { return k >= 0 && k < SOURCE_DRIVER_COUNT; }
    // Outside the table the caption is a single space. Its length of 1 falls under the "shorter
    // than 2" tests in SourceControl, which treat it as no caption.
    static CString Caption(int column, int k) { return InSourceTable(k) ? SourceKeyCaptions[column][k] : u" "; }

    void Run()
    {
        // 1. Controls found.
        bool displays = false, sources = false;
        // Bounded by both the table size and the configured count, because the rows are indexed
        // directly here rather than through GuiRow.
        const int outCount = std::min<int>(static_cast<int>(d.Outputs.size()), d.NumOutputs);
        for (int i = 0; i < outCount; ++i)
            if (const IODeviceInfo* row = d.Outputs[static_cast<size_t>(i)].get(); row && row->CtrlDisp > 0)
                displays = true;
        const int inCount = std::min<int>(static_cast<int>(d.Inputs.size()), d.NumInputs);
        for (int i = 0; i < inCount; ++i)
            if (const IODeviceInfo* row = d.Inputs[static_cast<size_t>(i)].get(); row && row->CtrlDisp > 0)
                sources = true;

        // 2. First variant check.
        if (displays) {
            // The notice and the markers are due only on the change into variant 4; later
            // refreshes find 4 already set. The test must come before the assignment, and
            // OnDisplayControl runs while SpecControl still holds the old value.
            if (d.SpecControl != 4) {
                DisplayControlChanged();
                OutputIndicators();
            }
            d.SpecControl = 4;
        } else if (d.SpecControl != 0) {
            OutputIndicators();
            // With a controlled source but no controlled display, SpecControl is left alone here,
            // and step 3 settles it at 4.
            if (!sources) {
                if (d.SrcControl != 0)
                    InputIndicators();
                d.SrcControl = 0;
                DisplayControlChanged();
                d.SpecControl = 0;
            }
        }

        // 3. Second variant check and the source-control key page.
        if (!sources) {
            // SrcControl is tested before it is cleared, so the input markers are redrawn once
            // when the last controlled source goes.
            if (d.SrcControl != 0)
                InputIndicators();
            d.SrcControl = 0;
            if (!displays) {
                if (d.SpecControl != 0) {
                    DisplayControlChanged();
                    OutputIndicators();
                }
                d.SpecControl = 0;
            }
        } else {
            // k is 0 when no source is selected and -1 when its row is missing; Caption accepts
            // both.
            int k = f.CurrentSource >= 1 ? SourceDriver(f.CurrentSource) : 0;
            // Drivers 7 and 8 do not get the second key page: clearing SourceSwap before the next
            // test sends them to page 1.
            if (f.SourceSwap != 0 && (k == 7 || k == 8))
                f.SourceSwap = 0;
            if (f.SourceSwap != 0) {
                w.Value(SWITCHER, u"SRC_Control_List", u"2");
                w.Button(SWITCHER, u"Source_Swap", true);
                w.Text(SWITCHER, u"Source_NumD", Caption(CAPTION_LAST, k));
                w.Text(SWITCHER, u"Source_NumX", Caption(CAPTION_ENTER, k));
            } else {
                w.Value(SWITCHER, u"SRC_Control_List", u"1");
                w.Button(SWITCHER, u"Source_Swap", false);
            }
            if (d.SrcControl != 1)
                InputIndicators();
            d.SrcControl = 1;
            // A controlled source alone is enough for variant 4. If a display was found as well,
            // step 2 has already set 4 and the notice is not repeated.
            if (d.SpecControl != 4) {
                DisplayControlChanged();
                OutputIndicators();
            }
            d.SpecControl = 4;
        }

        // Both calls must follow the variant checks, since they read the SpecControl and
        // SrcControl just settled.
        DisplayControl();
        SourceControl();

        // 6. Live feeds.
        w.Button(MAIN, u"LiveFeeds_Button", d.Owner && d.Owner->Records().GetPreviewCapturesRunning() != 0);

        // 7. Output rows.
        bool localSwitch = false;
        for (int n = 1; n <= d.NumOutputs; ++n) {
            const IODeviceInfo* row = GuiRow(d.Outputs, n);
            if (!row)
                continue;
            const int input = InputOf(*row);
            // An unrouted output gets an empty text instead of the number 0.
            w.Value(SWITCHER, Named(u"SwitchOutput_", n), input ? Num(input) : CString());
            w.Value(SWITCHER, Named(u"NameOutput_", n), row->Name);
            w.Visible(SWITCHER, Named(u"LinkOffOutput_", n), row->LinkStatus != 1);
            w.Visible(SWITCHER, Named(u"LocalboxOutput_", n), row->Local_In == 1);
            // The local switch group follows the selected output alone; AutoVSwitch on other rows
            // has no effect.
            if (row->AutoVSwitch > 0 && n == f.SelectedOutput)
                localSwitch = true;
        }
        w.Visible(SWITCHER, u"LocalSW_Group", localSwitch);

        // 8. Input indicators of the selected output.
        if (f.SelectedOutput >= 1 && f.SelectedOutput <= d.NumOutputs) {
            // Replaces the markers drawn from CurrentSource by the actual route: with
            // CurrentSource 2 and the selected output fed by input 3, input 3 ends up marked. A
            // missing row or no route gives m = 0 and hides all; with no output selected, this
            // step leaves the markers as they are.
            const IODeviceInfo* row = GuiRow(d.Outputs, f.SelectedOutput);
            const int m = row ? InputOf(*row) : 0;
            for (int n = 1; n <= d.NumInputs; ++n)
                w.Visible(SWITCHER, Named(u"SelectInput_", n), n == m);
        }

        // 9. Input rows.
        for (int n = 1; n <= d.NumInputs; ++n) {
            const IODeviceInfo* row = GuiRow(d.Inputs, n);
            if (!row)
                continue;
            w.Value(SWITCHER, Named(u"NameInput_", n), row->Name);
            w.Visible(SWITCHER, Named(u"LinkOffInput_", n), row->LinkStatus != 1);
        }
    }

    // 4. The display attached to the selected output. A missing row or a
    // driver outside the table shows no display control.
    void DisplayControl()
    {
        if (d.SpecControl != 4) {
            w.Visible(SWITCHER, u"TV_Control_Group", false);
            return;
        }
        // No single output is selected, so there is no driver to look up: the group is shown for
        // all displays, with the volume keys.
        if (f.SelectedOutput < 1) {
            w.Value(SWITCHER, u"Display_Name", u"All displays");
            w.Visible(SWITCHER, u"TV_Control_Group", true);
            w.Visible(SWITCHER, u"Display_Volume_Group", true);
            return;
        }
        const int drv = DisplayDriver(f.SelectedOutput);
        // Guards the index into DisplayDriverNames; the -1 of a missing row and a driver of 0 both
        // hide the group.
        if (drv <= 0 || drv >= DISPLAY_DRIVER_COUNT) {
            w.Visible(SWITCHER, u"TV_Control_Group", false);
            return;
        }
        w.Value(SWITCHER, u"Display_Name", DisplayDriverNames[drv]);
        w.Visible(SWITCHER, u"TV_Control_Group", true);
        // Drivers 5, 6, 16 and 17 lose the whole volume group. Drivers 13, 18 and 19 keep it but
        // lose the mute key, handled below.
        if (drv == 5 || drv == 6 || drv == 16 || drv == 17) {
            w.Visible(SWITCHER, u"Display_Volume_Group", false);
            return;
        }
        w.Visible(SWITCHER, u"Display_VolumeMute", !(drv == 13 || drv == 18 || drv == 19));
        w.Visible(SWITCHER, u"Display_Volume_Group", true);
    }

    // 5. The source device attached to the selected input.
    void SourceControl()
    {
        const int k = f.CurrentSource >= 1 ? SourceDriver(f.CurrentSource) : 0;
        // The range check on k also catches the -1 of a missing input row, and must come before
        // SourceDriverNames is indexed.
        if (d.SrcControl == 0 || f.CurrentSource < 1 || k < 1 || k > 12) {
            w.Visible(SWITCHER, u"SRC_Control_Group", false);
            return;
        }
        w.Value(SWITCHER, u"Source_Name", SourceDriverNames[k]);
        const CString pageUp = Caption(CAPTION_PAGE_UP, k);
        // The play-pause icon takes the key's place when there is no page-up caption; a caption of
        // two or more characters hides it.
        w.Visible(SWITCHER, u"src_Control_icn_Play-Pause", pageUp.GetLength() < 2);
        w.Text(SWITCHER, u"Source_PageUp", pageUp);
        const CString pageDown = Caption(CAPTION_PAGE_DOWN, k);
        if (pageDown.GetLength() < 2) {
            w.Visible(SWITCHER, u"Source_PageDown", false);
        } else {
            w.Text(SWITCHER, u"Source_PageDown", pageDown);
            w.Visible(SWITCHER, u"Source_PageDown", true);
        }
        w.Visible(SWITCHER, u"src_Control_icn_Menu", false);
        w.Visible(SWITCHER, u"src_Control_icn_Home", false);
        w.Text(SWITCHER, u"Source_Menu", Caption(CAPTION_GUIDE, k));
        const CString exit = Caption(CAPTION_EXIT, k);
        if (exit.GetLength() < 2) {
            // Without an exit caption the key carries the return icon, except for driver 7, which
            // shows neither. With a caption, the branch below hides the icon and shows the text.
            w.Visible(SWITCHER, u"src_Control_icn_Return", k != 7);
            w.Visible(SWITCHER, u"Source_Exit", k != 7);
            w.Text(SWITCHER, u"Source_Exit", exit);
        } else {
            w.Visible(SWITCHER, u"src_Control_icn_Return", false);
            w.Text(SWITCHER, u"Source_Exit", exit);
            w.Visible(SWITCHER, u"Source_Exit", true);
        }
        // The group is shown last, once its keys have been set for this driver.
        w.Visible(SWITCHER, u"SRC_Control_Group", true);
    }
};

}  // namespace

// The Standard4k object lasts for one refresh; the variant carries over in the device's
// SpecControl and SrcControl, which the next Run compares against.
void RefreshStandard4k(CSDevice& device, Writer& w) { Standard4k(device, w).Run(); }

}  // namespace guirefresh
