/*
 * Keeps a list of device definitions and shows them as a branch of a tree control. A definition
 * fills itself from JSON and inserts one leaf, while the manager owns the definitions and inserts
 * the branch above them. Project and context are only pointed at, and a definition refuses to read
 * without both.
 */
#include "gui/csdevicemanager.h"

#include <json/json.h>

#include "common/palettecolors.h"
#include "common/wordlookup.h"

CSDeviceDefinition::CSDeviceDefinition(CDeviceProject* project, ControlSystemProject* context)
    : Project(project), Context(context)
{
}

// The owned device goes with the definition.
CSDeviceDefinition::~CSDeviceDefinition() = default;

void CSDeviceDefinition::WriteJson(Json::Value&, int) const {}

bool CSDeviceDefinition::ReadJson(const Json::Value& value, int index)
{
    if (!Project || !Context)
        return false;
    const Json::Value* object = &value;
    if (index >= 0) {
        if (!value.isArray() || static_cast<Json::ArrayIndex>(index) >= value.size())
            return false;
        object = &value[static_cast<Json::ArrayIndex>(index)];
    }
    CString name;
    // The name goes into a local first, so a refused object leaves the old definition whole.
    if (!JsonWordMember(*object, "name", name))
        return false;
    // From here the old content is gone, the owned device included; a missing master or type
    // therefore stays empty or 0.
    Clear();
    Name = name;
    CString text;
    if (JsonWordMember(*object, "master", text))
        Master = text;
    if (JsonWordMember(*object, "type", text))
        Type = FindDefinitionMasterMode(text);
    return true;
}

HTREEITEM CSDeviceDefinition::AddToTree(DefinitionTreeCtrl& tree, HTREEITEM parent)
{
    return tree.InsertItem(Name, 0, 0, parent);
}

void CSDeviceDefinition::Clear()
{
    Name.Empty();
    Master.Empty();
    Type = 0;
    Reserved = 0;
    Device.reset();
}

CSDeviceManager::CSDeviceManager(CDeviceProject* project, ControlSystemProject* context)
    : Project(project), Context(context)
{
}

CSDeviceManager::~CSDeviceManager()
{
    RemoveAll();
}

void CSDeviceManager::WriteJson(Json::Value&, int) const {}

bool CSDeviceManager::ReadJson(const Json::Value&, int)
{
    return true;
}

HTREEITEM CSDeviceManager::AddToTree(DefinitionTreeCtrl& tree, HTREEITEM parent)
{
    TreeItem = tree.InsertItem(u"aaaa", 29, 29, parent);
    if (!TreeItem)
        return nullptr;
    for (auto& definition : Definitions)
        definition->AddToTree(tree, TreeItem);
    tree.Expand(TreeItem, Expanded != 0);
    return TreeItem;
}

void CSDeviceManager::RemoveAll()
{
    // The handle is only forgotten; the item in the control is not removed here.
    TreeItem = nullptr;
    Expanded = 0;
    Definitions.clear();
}
