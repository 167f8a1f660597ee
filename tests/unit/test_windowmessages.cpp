#include <gtest/gtest.h>

#include <map>
#include <string>

#include "comm/webgrab.h"
#include "platform/messages.h"
#include "scan/filevault.h"

// A window that takes several posted messages tells them apart by number
// alone: two messages on one number would reach each other's handler.
TEST(WindowMessages, EachMessageHasANumberOfItsOwn)
{
    std::map<UINT, std::string> owners;
    for (const platform::WindowMessage& m : platform::WINDOW_MESSAGES) {
        const auto [at, fresh] = owners.emplace(m.number, m.name);
        EXPECT_TRUE(fresh) << m.name << " and " << at->second << " share " << m.number;
    }
    // The layers' own names are the table's entries.
    const std::pair<UINT, const char*> named[] = {
        {WM_WEBGRAB_PROGRESS, "WM_WEBGRAB_PROGRESS"},
        {WM_WEBGRAB_DONE, "WM_WEBGRAB_DONE"},
        {WM_VAULT_TRANSFER_DONE, "WM_VAULT_TRANSFER_DONE"},
        {platform::WM_TFTP_UPLOAD, "WM_TFTP_UPLOAD"},
    };
    for (const auto& [number, name] : named)
        EXPECT_EQ(owners[number], name);
}
