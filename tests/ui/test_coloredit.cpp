// The colour edit: it paints the colours it is given, editable or read-only,
// and making it editable makes white its background for good.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <cstdlib>

#include "platform/qt/xtptaskpanel.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "ui/coloredit.h"

using platform::qt::ColorrefFromColor;

namespace {

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);
// Differs clearly from white, so a background that was kept can be told from one that was reset.
constexpr COLORREF KHAKI = RGB(200, 190, 120);

// A visible edit in its own window, built anew for each test. The checks read the colours back
// from rendered pixels as well as from the getters, so a colour that is stored but not painted is
// noticed.
struct ShownEdit : ::testing::Test {
    QWidget window;
    // Owned by the window as its Qt child and deleted with it, so the fixture needs no TearDown.
    CColorEdit* edit = nullptr;

    void SetUp() override
    {
        edit = new CColorEdit(&window);
        edit->setGeometry(4, 4, 200, 24);
        edit->setText(QStringLiteral("192.168.1.6"));
        window.resize(210, 32);
        window.show();
        // Showing a window takes effect through the event loop, so events are pumped until the
        // edit is visible. ASSERT keeps the test body from running without it.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return edit->isVisible(); }));
    }

    QImage Shot() const { return edit->grab().toImage(); }
    // The background: right of the text, away from the frame.
    COLORREF Background() const
    {
        const QImage img = Shot();
        // Eight pixels from the right edge at half height; in an image 200 pixels wide that is x =
        // 192, well past the short address at the left.
        return ColorrefFromColor(img.pixelColor(img.width() - 8, img.height() / 2));
    }
    // True when some pixel of the text is (about) the colour: the text is drawn anti-aliased.
    bool TextShows(COLORREF color) const
    {
        const QImage img = Shot();
        const QColor want(GetRValue(color), GetGValue(color), GetBValue(color));
        // Leaves out three pixels at the edges, where the frame could match by chance, and the
        // right half, which the text does not reach.
        for (int y = 3; y < img.height() - 3; ++y)
            for (int x = 3; x < img.width() / 2; ++x) {
                const QColor px = img.pixelColor(x, y);
                // Each channel may be off by up to 39. For black, (39, 39, 39) still matches and
                // (40, 0, 0) does not.
                if (std::abs(px.red() - want.red()) < 40 && std::abs(px.green() - want.green()) < 40 &&
                    std::abs(px.blue() - want.blue()) < 40)
                    return true;
            }
        return false;
    }
};

}  // namespace

TEST(ColorEdit, StartsBlackOnTheFaceColourOfItsConstruction)
{
    const QPalette before = QApplication::palette();
    const COLORREF face = ColorrefFromColor(before.color(QPalette::Active, QPalette::Button));
    CColorEdit edit;
    QPalette changed = before;
    changed.setColor(QPalette::Button, QColor(10, 20, 30));
    // The palette belongs to the whole application. It is put back before the first check, so even
    // a failure leaves the other tests with the original colours.
    QApplication::setPalette(changed);
    // Built while the changed palette is in force, so it takes 10, 20, 30, while the edit built
    // earlier keeps the old face colour.
    CColorEdit later;
    QApplication::setPalette(before);

    EXPECT_EQ(edit.GetTextColor(), BLACK);
    EXPECT_EQ(edit.GetBkColor(), face) << "a later change of the system colours is not followed";
    EXPECT_EQ(later.GetBkColor(), RGB(10, 20, 30));
    EXPECT_EQ(edit.GetBkBrush().style(), Qt::SolidPattern);
    EXPECT_EQ(ColorrefFromColor(edit.GetBkBrush().color()), face);
}

TEST_F(ShownEdit, PaintsTheChangedColoursAtOnce)
{
    edit->SetTextColor(CColorEdit::CHANGED_TEXT);
    edit->SetBkColor(CColorEdit::CHANGED_BACK);
    // No events are pumped between setting and reading: the grab renders the edit anew and must
    // show the new colours straight away.
    EXPECT_EQ(Background(), CColorEdit::CHANGED_BACK);
    EXPECT_TRUE(TextShows(CColorEdit::CHANGED_TEXT));
    // Makes sure that the new text colour has replaced the old one and that the match above is not
    // just the tolerance at work.
    EXPECT_FALSE(TextShows(BLACK));
    zvtest::KeepScreenshot(edit, u"coloredit-changed");

    edit->SetTextColor(CColorEdit::PLAIN_TEXT);
    edit->SetBkColor(CColorEdit::PLAIN_BACK);
    EXPECT_EQ(Background(), WHITE);
    EXPECT_TRUE(TextShows(BLACK));
    EXPECT_FALSE(TextShows(CColorEdit::CHANGED_TEXT));

    // The same colour again changes nothing.
    edit->SetBkColor(CColorEdit::PLAIN_BACK);
    EXPECT_EQ(edit->GetBkColor(), WHITE);
    EXPECT_EQ(ColorrefFromColor(edit->GetBkBrush().color()), WHITE);
}

TEST_F(ShownEdit, ReadOnlyKeepsTheColourAndEditableMakesItWhiteForGood)
{
    edit->SetTextColor(CColorEdit::CHANGED_TEXT);
    edit->SetBkColor(KHAKI);
    // Only the switch to editable touches the background. Switching to read-only leaves it as it
    // is, here KHAKI and, after the editable spell below, white.
    edit->SetReadOnly(TRUE);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->GetBkColor(), KHAKI);
    EXPECT_EQ(Background(), KHAKI) << "a read-only edit is painted as an editable one";
    EXPECT_TRUE(TextShows(CColorEdit::CHANGED_TEXT));

    edit->SetReadOnly(FALSE);
    EXPECT_FALSE(edit->isReadOnly());
    EXPECT_EQ(edit->GetBkColor(), WHITE);
    EXPECT_EQ(Background(), WHITE);
    EXPECT_EQ(edit->GetTextColor(), CColorEdit::CHANGED_TEXT) << "the text colour stays";

    edit->SetReadOnly(TRUE);
    EXPECT_EQ(edit->GetBkColor(), WHITE) << "the colour before the editable state is gone";
    EXPECT_EQ(Background(), WHITE);
}

TEST_F(ShownEdit, FocusDoesNotChangeTheColours)
{
    edit->SetBkColor(CColorEdit::CHANGED_BACK);
    // A widget gets the keyboard focus only in an active window, so the window is activated first.
    // Both steps go through the event loop, hence the waiting before the colours are read.
    window.activateWindow();
    edit->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return edit->hasFocus(); }));
    EXPECT_EQ(Background(), CColorEdit::CHANGED_BACK);
    edit->clearFocus();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return !edit->hasFocus(); }));
    EXPECT_EQ(Background(), CColorEdit::CHANGED_BACK);
}
