// The devices a controller GUI project controls: a list of definitions, each
// a name, the name of its master and a definition type (DefinitionMasterModes).
// Nothing creates a definition yet and the manager's JSON reader reads none.
#pragma once

#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace Json {
class Value;
}

class CSDevice;
class CDeviceProject;
class ControlSystemProject;

// What the definitions need of a tree control; the window side implements it.
class DefinitionTreeCtrl {
public:
    virtual ~DefinitionTreeCtrl() = default;
    // The new item, or null when it cannot be inserted.
    virtual HTREEITEM InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent) = 0;
    virtual void Expand(HTREEITEM item, bool expand) = 0;
};

class CSDeviceDefinition {
public:
    // The owned device; the deleter comes from whoever hands the device over,
    // as only that side knows the complete CSDevice.
    using DevicePtr = std::unique_ptr<CSDevice, void (*)(CSDevice*)>;

    CSDeviceDefinition(CDeviceProject* project, ControlSystemProject* context);
    virtual ~CSDeviceDefinition();
    CSDeviceDefinition(const CSDeviceDefinition&) = delete;
    CSDeviceDefinition& operator=(const CSDeviceDefinition&) = delete;

    // Writes nothing.
    virtual void WriteJson(Json::Value& value, int index) const;
    // Reads "name" (required, a string), "master" and "type" from the value
    // itself (index < 0) or from element [index] of an array. False, with
    // nothing changed, without a project or context or without a "name" string.
    virtual bool ReadJson(const Json::Value& value, int index);
    // An item with the text Name and image 0 under the parent.
    virtual HTREEITEM AddToTree(DefinitionTreeCtrl& tree, HTREEITEM parent);

    // Names empty, Type and the reserved number 0, the device deleted.
    void Clear();

    template <class D>
    void SetDevice(std::unique_ptr<D> device)
    {
        Device = DevicePtr(device.release(), [](CSDevice* d) { delete static_cast<D*>(d); });
    }

    CString Name;
    int Type = 0;
    CString Master;
    int Reserved = 0;
    DevicePtr Device{nullptr, nullptr};
    CDeviceProject* Project = nullptr;
    ControlSystemProject* Context = nullptr;
    CString Spare;
};

class CSDeviceManager {
public:
    CSDeviceManager(CDeviceProject* project, ControlSystemProject* context);
    virtual ~CSDeviceManager();
    CSDeviceManager(const CSDeviceManager&) = delete;
    CSDeviceManager& operator=(const CSDeviceManager&) = delete;

    // Write nothing and read nothing; the reader returns true.
    virtual void WriteJson(Json::Value& value, int index) const;
    virtual bool ReadJson(const Json::Value& value, int index);
    // The item "aaaa" (image 29) under the parent with every definition under
    // it, expanded when Expanded is set; null when the item cannot be inserted.
    virtual HTREEITEM AddToTree(DefinitionTreeCtrl& tree, HTREEITEM parent);

    // No tree item, collapsed, every definition deleted.
    void RemoveAll();
    int CountDefinitions() const { return static_cast<int>(Definitions.size()); }

    std::vector<std::unique_ptr<CSDeviceDefinition>> Definitions;
    CDeviceProject* Project = nullptr;
    ControlSystemProject* Context = nullptr;
    HTREEITEM TreeItem = nullptr;
    int Expanded = 0;
    CString Spare;
};
