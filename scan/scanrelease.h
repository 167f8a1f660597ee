// The clearing steps that the network scan, the single connections and
// the scan-file load share: letting go of the devices the frame has open, and
// emptying the scanned-unit tables with the device lists made by scans.
// UI thread only.
#pragma once

class CScanContext;

// Closes and deletes the single-connection device and sets it to null; the GUI
// and the selected device pointers are forgotten first when they name it.
void DeleteConnectedDevice(CScanContext& context);

// Closes and deletes the single-connection device, closes the GUI device and
// the selected device, and sets all three pointers to null. A pointer that
// names the same device as one before it is forgotten first, so every device
// is closed once and the owned one deleted once.
void ReleaseOldDevices(CScanContext& context);

// Forgets every table row's tree item, sets both counts to 0 and deletes the
// discovered units, the encoders, the decoders and the project devices (each
// list last to first), emptying the lists. The switchers stay.
//
// Nothing may keep pointing at what goes: the selected rows become -1, and a
// selection pointer or selectable-list entry into the deleted lists is
// dropped (the list is emptied then). Returns true when the selected
// controller was one of the deleted devices, so the caller can clear the canvas
// that showed it.
bool EmptyScanTables(CScanContext& context);

// EmptyScanTables, except that the records and the lists' devices are set
// aside in the context's held scan (one held before goes) with the scan kind
// and stopped flag they were shown with, instead of going, so that a single
// connection that finds no unit can put them back. Every other emptying and
// a scan-file load let the hold go.
bool HoldScanTables(CScanContext& context, int shownScanType, int shownStopped);

// Puts the held scan back into the tables and lists, and its scan kind and
// stopped flag; false when nothing is held. The caller rebuilds the Devices
// tree and the selectable list.
bool RestoreHeldScan(CScanContext& context);
