// The press dispatcher's shared pieces: the state of one press
// (guipress.cpp), the key tables the sections are made of, and the sections
// themselves.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "device/csdevice.h"
#include "device/guifields.h"
#include "gui/generated/guipresskeys.h"
#include "platform/cstring.h"

class CControllerGuiInput;
class CDeviceProject;

// One press: the device, its field names, the pressed name and project, and
// the few values the sections share. Nothing outlives the call.
struct GuiPress {
    GuiPress(CControllerGuiInput& sends, CSDevice& device, const CString& pressed, CDeviceProject* reporting);

    CSDevice& dev;
    // The sends and key states the sections share with the other handlers
    // (the device's input that reports the press).
    CControllerGuiInput& input;
    GuiFields f;
    CString name;
    CDeviceProject* project;
    // Cleared when the frame switches output by output (DirectSwitchMode).
    bool throughController = true;
    // Set by the handlers whose result the section's closing step shows.
    bool changed = false;
    // Set when an index was out of range: the press ends without the closing step.
    bool ended = false;

    // "Main_Page", no sub-pages, on the reporting project.
    void Write(const CString& element, const char16_t* property, const CString& value) const;
    void WriteOn(CDeviceProject* target, const char16_t* page, const char16_t* subPage, const CString& element,
                 const char16_t* property, const CString& value) const;
    void GoTo(const char16_t* page, const char16_t* subPage) const;
    // True when the pressed name is `key`.
    bool Is(const CString& key) const;
    // The number after `prefix` when the name starts with it (-1 for an
    // empty rest or one without a leading digit); false when it does not.
    bool Family(const char16_t* prefix, int& n) const;
    // Set while the keys are listed (GuiPressKeys): every name and family
    // asked about is noted there and none matches, so no handler runs.
    std::vector<GuiPressKey>* listing = nullptr;
    // True when the device's route took the text (a failure is logged).
    bool Send(const CString& text) const;
    void Refresh() const;
    void Repaint() const;
};

// A section's keys: an exact name, or a prefix followed by a number; the
// handler gets that number (0 for exact names). The first key that matches
// runs and the rest of the table is not tried.
struct GuiKey {
    const char16_t* name;
    bool family;
    void (*handler)(GuiPress& p, int n);
};
// True when a key matched.
bool RunFirstKey(GuiPress& p, std::initializer_list<GuiKey> keys);

// The settings and device-select keys (with an owner), then the first device
// section whose type test holds.
void DispatchGuiPress(GuiPress& press);

// Sections, in the dispatcher's order of type tests.
void PressControllerMatrix(GuiPress& p);
void PressPlainMatrix(GuiPress& p);
void PressAvMatrix(GuiPress& p);
void PressOrbMatrix(GuiPress& p);
void PressDistributionAmp(GuiPress& p);
void PressDspMatrix(GuiPress& p);
void PressPtzCamera(GuiPress& p);
void PressControlBox(GuiPress& p);
// Types 43 and 44: the care templates' keys, then the switch area.
void PressSwitcherSystem(GuiPress& p);
void PressSwitchArea(GuiPress& p);
void PressPresentationSwitcher(GuiPress& p);
void PressVideoWallProcessor(GuiPress& p);
void PressMultiviewer4x2(GuiPress& p);
void PressVideoWallProK(GuiPress& p);
void PressMultiviewer4x4Pro(GuiPress& p);
void PressWallPlateKeypad(GuiPress& p);
void PressWallPlateTransmitter(GuiPress& p);

// ---- shared families ----
// The presets-page keys; `avMatrix` picks the audio/video matrices' column.
// True when one matched.
bool PressPresetKeys(GuiPress& p, bool avMatrix);
// The keys that act on the presets file and list alone, the same in every
// section: name, save, delete, rename and select. True when one matched.
bool PressPresetListKeys(GuiPress& p);
// The camera keys in their plain text form ("_ZV%dCAM" code "_\r");
// `arrowSpeed` "09" or "03". True when one matched.
struct CameraForm {
    const char16_t* arrowSpeed = u"09";
    const char16_t* prefix = u"";   // "SC:" on the control box
    bool visca = false;             // the box's VISCA byte form
    bool popupsByCamAmp = true;     // popup keys only while bit 0 of CamAmpControl is set
    bool marksControlUsed = false;  // camera command keys set GuiControlUsed
    // Where the commands go when not by the device's own route (the text
    // with its prefix; the VISCA buffer whole). True when it went out.
    std::function<bool(const CString& text)> sendText;
    std::function<bool(const std::vector<BYTE>& bytes)> sendBytes;
    bool privacyInOneText = false;  // privacy on as "SP0" and "PV" in one text, no pause
    // The camera-select keys; without them the two popup keys close only each other.
    bool camSelectKeys = true;
};
bool PressCameraKeys(GuiPress& p, const CameraForm& form);
// The audio settings keys; true when one matched.
bool PressAudioSettingsKeys(GuiPress& p);
