// Shared pieces of the state refresh and the page handlers: the writer that
// every named element write goes through, and the family sections.
#pragma once

#include <algorithm>

#include "device/csdevice.h"
#include "device/guifields.h"
#include "gui/deviceproject.h"
#include "platform/cstring.h"

namespace guirefresh {

// The sections of the refresh, in the order they are tried.
enum class Section {
    None,
    Courtroom,        // 43/44, SpecControl 2
    Monitoring,       // 43/44, SpecControl 1
    Standard4k,       // 43/44, other SpecControl (standard and TV)
    PresentationBox,  // 32 with device id >= 20000
    ControllerRows,   // 34, 32 below 20000, 45
    VideoWall,        // 4
    Multiviewer,      // 3
    VideoWall4k,      // 30
    MultiviewerAudio,  // 29
    Matrix,           // 2, 1, 33, 8, 7
    MatrixAudio,      // 13, 12
    Keypad,           // 28, 31
    DspMatrix8x8,     // 11
    WallPlateTx,      // 46
    PresentationSwitcher,  // 17..27
    DistributionAmp,  // 16, 15
    SmallSwitcher,    // 5, 6
    DspMatrix,        // 10, 9
};

Section PickSection(const CSDevice& device);

// Every write: main page "Main_Page", a sub-page (empty: the main page
// itself), an empty third page name.
class Writer {
public:
    explicit Writer(CDeviceProject& project) : m_project(project) {}

    void Set(const char16_t* subPage, const CString& element, const char16_t* property, const CString& value)
    {
        m_project.SetElementProperty(0, u"Main_Page", subPage, u"", element, property, value);
    }
    void Value(const char16_t* subPage, const CString& element, const CString& value)
    {
        Set(subPage, element, u"value", value);
    }
    void Button(const char16_t* subPage, const CString& element, bool down)
    {
        Set(subPage, element, u"value", down ? u"down" : u"up");
    }
    void Visible(const char16_t* subPage, const CString& element, bool shown)
    {
        Set(subPage, element, u"visible", shown ? u"1" : u"0");
    }
    void Number(const char16_t* subPage, const CString& element, int value);
    void Text(const char16_t* subPage, const CString& element, const CString& caption)
    {
        Set(subPage, element, u"text", caption);
    }
    CDeviceProject& Project() { return m_project; }

private:
    CDeviceProject& m_project;
};

inline constexpr const char16_t* MAIN = u"";
inline constexpr const char16_t* SWITCHER = u"Switcher_Page";
inline constexpr const char16_t* SETTINGS = u"Settings_Page";
inline constexpr const char16_t* COMMON = u"Common_Page";

// "%d" of a number.
CString Num(int value);
// A family name: prefix followed by "%d" of n.
CString Named(const char16_t* prefix, int n);
// A name with the number inside ("Source%d_Button").
CString NamedIn(const char16_t* format, int n);

// The output the settings page of the DSP matrices shows for the selection
// (0 all outputs: output 1), its caption written; 0 when none is shown.
int ShowSettingsOutput(const CSDevice& d, Writer& w, int selected);

// The device id compared unsigned, as the type-32 tests want it.
inline bool IsPresentationBoxId(const CSDevice& d) { return static_cast<unsigned>(d.MainVersionNumber) >= 20000u; }

// Family sections (gui/generated/guirefresh_*.cpp).
void RefreshStandard4k(CSDevice& device, Writer& w);
void RefreshMatrix(CSDevice& device, Writer& w);
void RefreshMatrixAudio(CSDevice& device, Writer& w);
void RefreshKeypad(CSDevice& device, Writer& w);
void RefreshWallPlateTx(CSDevice& device, Writer& w);
void RefreshPresentationSwitcher(CSDevice& device, Writer& w);
void RefreshPresentationBox(CSDevice& device, Writer& w);
void RefreshControllerRows(CSDevice& device, Writer& w);
void RefreshVideoWall(CSDevice& device, Writer& w);
void RefreshDistributionAmp(CSDevice& device, Writer& w);
void RefreshSmallSwitcher(CSDevice& device, Writer& w);
void RefreshDspMatrix(CSDevice& device, Writer& w);
void RefreshDspMatrix8x8(CSDevice& device, Writer& w);
void RefreshCourtroom(CSDevice& device, Writer& w);
void RefreshMonitoring(CSDevice& device, Writer& w);
void RefreshMultiviewer(CSDevice& device, Writer& w);
void RefreshVideoWall4k(CSDevice& device, Writer& w);
void RefreshMultiviewerAudio(CSDevice& device, Writer& w);

}  // namespace guirefresh
