// The TCP link's settings and the refusals that happen before any socket.
#include <gtest/gtest.h>

#include "comm/tcpclient.h"

// Parts are decimal even with leading zeros, so "010" becomes 0x0a and not octal 8. Parts that are
// absent or not numeric become 0, as "10.1" gives 10.1.0.0.
TEST(TcpClientSetup, HostAddressIsReadAsDecimalParts)
{
    struct Row {
        const char16_t* text;
        const char* stored;
    } rows[] = {
        {u"10.0.0.7", "0x0a.0x00.0x00.0x07"},
        {u"192.168.001.010", "0xc0.0xa8.0x01.0x0a"},
        {u"host", "0x00.0x00.0x00.0x00"},
        {u"10.1", "0x0a.0x01.0x00.0x00"},
    };
    for (const auto& r : rows) {
        CTcpClient link;
        link.SetHostAddress(r.text);
        EXPECT_EQ(link.GetHostAddress(), r.stored) << CString(r.text);
    }
    CTcpClient link;
    // 23 is the port of a link whose port was never set.
    EXPECT_EQ(link.GetPort(), 23);
    link.SetPortText(u"5000");
    EXPECT_EQ(link.GetPort(), 5000);
}

TEST(TcpClientSetup, ConnectRefusesWithoutWindowHostOrUsableAddress)
{
    platform::CollectingTarget window;
    CTcpClient link;
    link.SetHostAddress(u"10.0.0.7");
    EXPECT_FALSE(link.Connect());  // no window yet
    link.SetNotifyWindow(&window);
    CTcpClient noHost;
    noHost.SetNotifyWindow(&window);
    // The window is there now, so it is the absent host that refuses.
    EXPECT_FALSE(noHost.Connect());
    noHost.SetHostName(u"", 2);  // mode 2 goes on without a host, but 0.0.0.0 is never tried
    EXPECT_FALSE(noHost.Connect());
    for (const char16_t* bad : {u"0.0.0.0", u"000.000.000.000", u"255.255.255.255", u"junk", u"300.1.1.1"}) {
        CTcpClient l;
        l.SetNotifyWindow(&window);
        l.SetHostAddress(bad);
        EXPECT_FALSE(l.Connect()) << CString(bad);
        EXPECT_FALSE(l.IsConnected());
    }
    // Closing a link that never connected returns -1.
    EXPECT_EQ(link.Close(), -1);
    EXPECT_FALSE(link.Send(reinterpret_cast<const BYTE*>("x"), 1));
    // None of the refusals above left a message for the window.
    EXPECT_EQ(window.Pending(), 0u);
}
