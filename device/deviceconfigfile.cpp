/*
 * Converts between device objects and their JSON document, with file access kept in thin wrappers
 * around the text functions. Reading goes from bytes to a parsed tree, then a check of the whole
 * array, and only then to devices, which reach the caller's vector at the end. Writing collects
 * the devices in one tree, renders it to text and puts that into the file in a single write.
 * Problems come back as a status with a message when reading, and as a plain bool when writing.
 */
#include "device/deviceconfigfile.h"

#include <json/json.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "common/jsonstyled.h"
#include "device/csdevice.h"
#include "device/csdeviceconfigwrite.h"
#include "platform/files.h"

ConfigDocumentResult ReadDeviceConfigDocument(const std::string& text, std::vector<std::unique_ptr<CSDevice>>& devices,
                                              CDeviceSessionRoles* roles)
{
    Json::Value root;
    ConfigDocumentResult result = ParseConfigDocument(text, root);
    if (!result.ok())
        return result;

    static const char key[] = "Devices";
    // The object test must come first, because jsoncpp's find does not accept an array or a
    // scalar. The end pointer leaves out the terminating zero: sizeof key is 8, the name has 7
    // characters.
    const Json::Value* list = root.isObject() ? root.find(key, key + sizeof key - 1) : nullptr;
    if (!list || !list->isArray()) {
        result.status = ConfigDocumentStatus::WrongFormat;
        result.error = u"no \"Devices\" array";
        return result;
    }
    // All elements are checked before the first device is made, so a bad last element costs no
    // half-built list.
    for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
        const Json::Value& element = (*list)[i];
        if (!element.isNull() && !element.isObject()) {
            result.status = ConfigDocumentStatus::WrongFormat;
            result.error = CString::Formatted(u"element %d of \"Devices\" is not an object", static_cast<int>(i));
            return result;
        }
    }

    // Devices gather here first, so an exception during ReadConfigJson leaves the caller's vector
    // untouched.
    std::vector<std::unique_ptr<CSDevice>> read;
    read.reserve(list->size());
    for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
        const Json::Value& element = (*list)[i];
        if (element.isNull())
            continue;
        auto device = std::make_unique<CSDevice>();
        device->SetOwner(roles);
        device->ReadConfigJson(element);
        read.push_back(std::move(device));
    }
    for (auto& device : read)
        devices.push_back(std::move(device));
    return result;
}

ConfigDocumentResult ReadDeviceConfigFile(const CString& path, std::vector<std::unique_ptr<CSDevice>>& devices,
                                          CDeviceSessionRoles* roles)
{
    std::ifstream file(platform::PathBytes(path), std::ios::binary);
    if (!file) {
        ConfigDocumentResult result;
        result.status = ConfigDocumentStatus::CannotOpen;
        result.error = u"cannot open " + path;
        return result;
    }
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        ConfigDocumentResult result;
        result.status = ConfigDocumentStatus::CannotOpen;
        result.error = u"cannot read " + path;
        return result;
    }
    return ReadDeviceConfigDocument(text, devices, roles);
}

std::string WriteDeviceConfigDocument(const std::vector<const CSDevice*>& devices, bool avoip)
{
    // Built in the document tree and written in jsoncpp's styled form: the
    // same text as a Json::Value of the same members, at a fraction of the
    // cost for a plan of a thousand units.
    JsonDoc list(JsonDoc::Kind::Array);
    list.Reserve(devices.size());
    // Counts written devices, not list positions: for A, null, B the index of B is 1, so the array
    // has no gap.
    int index = 0;
    for (const CSDevice* device : devices) {
        if (!device)
            continue;
        WriteDeviceConfigDoc(*device, list, index, avoip);
        ++index;
    }
    JsonDoc root(JsonDoc::Kind::Object);
    root["Devices"] = std::move(list);
    return root.StyledText();
}

bool WriteDeviceConfigFile(const CString& path, const std::vector<const CSDevice*>& devices, bool avoip)
{
    // The text is complete before the file is opened, since opening truncates it; an exception
    // while building leaves the old content in place.
    std::string text = WriteDeviceConfigDocument(devices, avoip);
    std::ofstream file(platform::PathBytes(path), std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered rest, so the state is tested afterwards: a full disk may show
    // only here. On false the file may hold part of the text.
    file.close();
    return !file.fail();
}
