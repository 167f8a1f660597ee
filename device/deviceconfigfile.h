// Documents of device configurations: {"Devices": [ ... ]} as the ".asc"
// switcher files and the scan file hold them.
//
// Reading is all or nothing: a file that cannot be read, is not JSON, is cut
// short or has no "Devices" array gives a failure and no device at all.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/configdocument.h"
#include "platform/cstring.h"

namespace Json {
class Value;
}
class CSDevice;
class CDeviceSessionRoles;

// Makes one new device per element of "Devices" (null elements are skipped),
// each given `roles` as its owner and then its element. On failure `devices`
// is left as it was.
ConfigDocumentResult ReadDeviceConfigDocument(const std::string& text, std::vector<std::unique_ptr<CSDevice>>& devices,
                                              CDeviceSessionRoles* roles = nullptr);
ConfigDocumentResult ReadDeviceConfigFile(const CString& path, std::vector<std::unique_ptr<CSDevice>>& devices,
                                          CDeviceSessionRoles* roles = nullptr);

// {"Devices": [...]} with every device at consecutive positions from 0, in
// jsoncpp's styled form. `avoip` selects the AV-over-IP writer.
std::string WriteDeviceConfigDocument(const std::vector<const CSDevice*>& devices, bool avoip = false);
// Creates or overwrites the file; false when it cannot be written completely.
bool WriteDeviceConfigFile(const CString& path, const std::vector<const CSDevice*>& devices, bool avoip = false);
