// The shape of a row of the frame's command table (CMainFrame::CommandTable,
// app/mainfrm_commands.cpp): command id (ui/commandids.h), caption, handler
// and update rule, with the command's look (check mark, picture, keys). A new
// command adds one row there.
//
// A row without a handler is a command whose work is not built yet: it shows
// disabled with the tool tip NOT_BUILT_TIP and does nothing.
#pragma once

#include <vector>

#include "platform/qt/shellicons.h"
#include "platform/types.h"
#include "ui/commandids.h"

class CMainFrame;
struct CCmdUI;

// One row of the frame's command table. `id` .. `lastId` (0: `id` alone) share
// the row; the handler and the update rule are given the id.
struct FrameCommand {
    using Handler = void (*)(CMainFrame&, UINT id);
    using UpdateRule = void (*)(CMainFrame&, CCmdUI&);

    UINT id = 0;
    UINT lastId = 0;
    const char* caption = nullptr;  // nullptr: no text of its own
    CommandLook look = CommandLook::Plain;
    ShellIcons::IconNames icon = {nullptr, nullptr};  // no name: no picture of its own
    const char* keys = nullptr;     // shortcuts, portable text separated by "; "
    Handler run = nullptr;          // nullptr: not built yet (disabled)
    UpdateRule update = nullptr;    // nullptr: enabled, check mark untouched

    bool Covers(UINT x) const { return x == id || (lastId != 0 && x >= id && x <= lastId); }
    bool IsBuilt() const { return run != nullptr; }
};

// The frame's command table, and the row of it that covers `id` (or nullptr).
const std::vector<FrameCommand>& FrameCommandTable();
const FrameCommand* FindFrameCommand(UINT id);
