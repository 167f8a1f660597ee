/*
 * Holds two constant tables, one with each pane toolbar's command ids in order and one with the
 * controls that are not plain buttons, and looks rows up in them by linear search. The tables are
 * tied only by toolbar id and control index, so adding, removing or moving a command can shift the
 * index an adjustment relies on.
 */
#include "ui/panetoolbars.h"

#include "ui/commandids.h"

namespace PaneToolbars {

namespace {
constexpr UINT SEP = ID_SEPARATOR;

// Built on the first call and never changed afterwards, so the row pointers FindResource returns
// stay valid until the program's statics are destroyed.
const std::vector<Resource>& Resources()
{
    static const std::vector<Resource> resources = {
        {IDR_DEVICES,
         {ID_TB_TREE, ID_TB_ICONS, SEP, ID_TB_NETWORK_SCAN, ID_TB_ADD_TO_SCAN, SEP, ID_TB_CONNECT_BY_IP, SEP,
          ID_TB_USB_DEVICE, SEP, ID_TB_LABEL, SEP, ID_EXPORT_NET_SCAN, SEP, ID_TB_QUICK_SETUP, SEP,
          ID_TB_SYSTEM_FIRMWARE, SEP, ID_TB_APPLY_VIDEO_WALLS}},
        {IDR_OVER_IP,
         {ID_OIP_ADD_ELEMENT, ID_OIP_DELETE_ELEMENTS, SEP, ID_OIP_EXPAND, ID_OIP_COLLAPSE, SEP, ID_OIP_QUICK_SEARCH}},
        {IDR_IP_SYSTEM,
         {ID_IPS_SELECT_SYSTEM, SEP, ID_IPS_DELETE_SYSTEM, SEP, ID_IPS_LINK_DEVICES, SEP, ID_IPS_SHOW_ADDRESSES, SEP,
          ID_IPS_ADD_ITEM, ID_IPS_ADD_VIDEO_WALL, SEP, ID_IPS_DELETE_ITEM, SEP, ID_IPS_SAVE, ID_IPS_SAVE_AS,
          ID_IPS_LOAD_TO_CONTROLLER}},
        {IDR_TOOL8, {ID_TOOL8_TAB_NAME}},
        {IDR_STATUS, {ID_STATUS_SAVE, SEP, ID_STATUS_CLEAR}},
        {IDR_PROPERTIES, {ID_PROP_READ, SEP, ID_PROP_UPDATE, SEP, ID_PROP_LABEL, SEP, ID_PROP_REWRITE}},
        {IDR_LIB_DEVICES,
         {ID_LIB_CONTROL_TREE, ID_LIB_ZONE_TREE, SEP, ID_LIB_UNASSIGNED_ONLY, SEP, ID_LIB_ALL_CATEGORIES,
          ID_LIB_USED_CATEGORIES, ID_LIB_AV_CATEGORIES, ID_LIB_NO_SEPARATION, SEP, ID_LIB_DELETE_DEVICE}},
    };
    return resources;
}

const std::vector<Adjustment>& Adjustments()
{
    // The Devices label has index 6 because ID_TB_LABEL follows six commands; counting the four
    // separators before it would give 10.
    static const std::vector<Adjustment> rows = {
        {.toolbarId = IDR_IP_SYSTEM, .index = 0, .kind = ControlKind::Combo, .width = 100, .dropWidth = 300,
         .entries = {u"Default"}, .editText = NOT_SELECTED},
        {.toolbarId = IDR_TOOL8, .index = 0, .kind = ControlKind::Combo, .width = 100, .dropWidth = 300,
         .entries = {u"Default"}, .editText = NOT_SELECTED},
        {.toolbarId = IDR_PROPERTIES, .index = 2, .kind = ControlKind::Label, .width = 100},
        {.toolbarId = IDR_DEVICES, .index = 6, .kind = ControlKind::Label, .width = 40},
    };
    return rows;
}
}  // namespace

const Resource* FindResource(int id)
{
    for (const Resource& r : Resources())
        if (r.id == id)
            return &r;
    return nullptr;
}

// Both keys must match, since index 0 occurs for two toolbars; an index counted with separators
// finds nothing or the wrong control.
const Adjustment* FindAdjustment(int toolbarId, int index)
{
    for (const Adjustment& a : Adjustments())
        if (a.toolbarId == toolbarId && a.index == index)
            return &a;
    return nullptr;
}

}  // namespace PaneToolbars
