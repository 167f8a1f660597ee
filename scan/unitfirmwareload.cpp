/*
 * Loads firmware into one unit as a state machine whose current step decides what each tick and
 * received byte means. OnReceived queues bytes, and Drain hands them one at a time either to the
 * console word reader or, during the image, to the download object. A recognised answer or an
 * expired countdown moves the step on, and the ends meet in Finish. Pauses and link calls can let
 * the dialog reset the load in the middle of a method, so callers test IsOver before going on. The
 * busy count keeps ticks and bytes out of a step that is still waiting.
 */
#include "scan/unitfirmwareload.h"

#include <utility>

#include "device/csdevice.h"
#include "device/engineertags.h"
#include "scan/firmwareloading.h"

namespace {

// An identity word without its parentheses.
std::string IdentityWord(const CString& tag)
{
    // The tag must carry both parentheses: a five-character "(ABC)" gives Mid(1, 3), which is
    // "ABC".
    return tag.Mid(1, tag.GetLength() - 2).ToUtf8();
}

// Ignores case for ASCII letters only, and both words must end together: "OPENIP" matches
// "OpenIP", while "OpenI" does not.
bool SameWord(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(b[i]))
            return false;
    }
    return i == a.size() && !b[i];
}

// A longer word is cut here, so a unit that never sends ")" cannot make the buffer grow without
// end.
constexpr size_t WORD_CAPACITY = 79;

}  // namespace

// The unit, target, link and host are kept as references and must outlive the load; only the image
// is owned.
CUnitFirmwareLoad::CUnitFirmwareLoad(CSDevice& unit, CMultiLoadingTarget& target, std::vector<BYTE> image,
                                     CUnitLoadLink& link, CUnitLoadHost& host)
    : m_unit(unit), m_target(target), m_image(std::move(image)), m_link(link), m_host(host)
{
}

CUnitFirmwareLoad::~CUnitFirmwareLoad() = default;

bool CUnitFirmwareLoad::IsPageUnit() const
{
    return UsesPageProtocol(m_unit.DeviceType, m_unit.BootVersionNumber);
}

bool CUnitFirmwareLoad::IsSecondHardware() const
{
    return UnitHardwareVariant(m_unit) == 1;
}

// ---- pauses and the link --------------------------------------------------------------

void CUnitFirmwareLoad::Pause(UINT ms)
{
    // A count rather than a flag: a Reset during the wait runs Disconnect, which goes from 1 to 2
    // and back to 1, and the outer pause still counts as busy.
    ++m_busy;
    m_host.WaitMs(ms);
    --m_busy;
}

bool CUnitFirmwareLoad::Connect()
{
    ++m_busy;
    // A Reset during this call finds m_connected still false and leaves the link alone, so closing
    // it falls to the check below.
    bool ok = m_link.ConnectUnit(m_unit);
    --m_busy;
    // Reset while the connection was made: it must not stay open behind the dialog.
    if (ok && IsOver()) {
        m_link.DisconnectUnit();
        ok = false;
    }
    m_connected = ok;
    return ok;
}

void CUnitFirmwareLoad::Disconnect()
{
    ++m_busy;
    m_link.DisconnectUnit();
    --m_busy;
    m_connected = false;
}

// The pointer is kept for comparing the echo, so pass a string literal. Step and countdown are set
// before sending, so an answer is judged against the new word. The send result is not looked at: a
// word that never left runs into the 300 ticks (3 s).
void CUnitFirmwareLoad::SendWord(const char* word, Step step)
{
    m_step = step;
    m_word = word;
    m_wordTicks = LOAD_WORD_TICKS;
    m_inWord = false;
    m_wordText.clear();
    m_link.SendToUnit(m_unit, std::string("(") + word + ")");
}

// ---- the start ----------------------------------------------------------------------------

void CUnitFirmwareLoad::Start()
{
    m_unit.FirmwareLoadingActive = 1;
    m_host.StartLoadTimer();
    // The page protocol's addresses end below its command addresses.
    if (m_image.empty() ||
        (IsPageUnit() && BootPageCount(m_image.size()) + BOOT_FIRST_PAGE > BOOT_END_ADDRESS)) {
        Fail(u"Download Failed : Not Finished.");
        return;
    }
    // False means either no connection or a Reset meanwhile; only the first is reported.
    if (!Connect()) {
        if (IsOver())
            return;
        m_host.LogTimed(u"IP connection Failed.\r\n");
        Fail(u"IP connection Failed.");
        return;
    }
    Pause(LOAD_CONNECT_PAUSE_MS);
    if (IsOver())
        return;
    SendWord("OpenIP", Step::OpenApplication);
    // Bytes that arrived during the connection and the pause are still queued and are read now, as
    // answers to "OpenIP".
    Drain();
}

// ---- ticks and bytes ------------------------------------------------------------------

void CUnitFirmwareLoad::OnTick()
{
    // A tick that falls into a pause is dropped, so the countdowns stand still meanwhile.
    if (m_busy || IsOver())
        return;
    if (m_wordTicks > 0 && --m_wordTicks == 0) {
        FailByTimeout();
        return;
    }
    switch (m_step) {
    case Step::RestartWait:
        OnRestartTick();
        break;
    // m_ticks is set once by StartBootloaderSession and not renewed for "DownFW", so a block
    // protocol unit has to answer both words within it: 100 ticks are 1 s. A page unit has only
    // the word countdown.
    case Step::OpenBootloader:
    case Step::DownloadRequest:
        // A block protocol bootloader that is slow to answer the session ends the load.
        if (!IsPageUnit() && m_ticks > 0 && --m_ticks == 0) {
            m_host.LogTimed(u"Timeout Error2.\r\n");
            Fail(u"Timeout Error2.");
            return;
        }
        break;
    case Step::Download:
        m_download->OnTick();
        CheckDownload();
        break;
    case Step::BackWait:
        if (m_ticks > 0 && --m_ticks == 0)
            TryBack();
        break;
    default:
        break;
    }
    Drain();
}

void CUnitFirmwareLoad::OnReceived(const BYTE* data, int count)
{
    if (IsOver() || !data)
        return;
    // Queued even while busy or draining, which keeps the bytes in order; a count of zero or less
    // adds nothing.
    m_pending.insert(m_pending.end(), data, data + (count > 0 ? count : 0));
    Drain();
}

void CUnitFirmwareLoad::Drain()
{
    if (m_draining)
        return;
    m_draining = true;
    // The conditions and the step are tested again for each byte, because one byte can change
    // them: after "(OKAY)", the next byte of the same chunk already belongs to the download.
    // Whatever is left when a pause or the end stops the loop stays queued.
    while (!m_pending.empty() && !m_busy && !IsOver()) {
        const BYTE c = m_pending.front();
        m_pending.pop_front();
        if (m_step == Step::Download) {
            m_download->OnByte(c);
            CheckDownload();
        } else {
            OnConsoleByte(c);
        }
    }
    m_draining = false;
}

// Text outside parentheses is skipped, and a new "(" discards a word begun before it: "(Op(OKAY)"
// reads as "OKAY".
void CUnitFirmwareLoad::OnConsoleByte(BYTE c)
{
    if (!m_inWord) {
        if (c == '(') {
            m_inWord = true;
            m_wordText.clear();
        }
        return;
    }
    if (c == '(') {
        m_wordText.clear();
        return;
    }
    if (c == ')') {
        m_inWord = false;
        // Taken into a local first, because OnWord may send the next word, which clears the
        // buffer.
        const std::string word = std::move(m_wordText);
        m_wordText.clear();
        // The unit echoes each word it was sent; the answer is the next one.
        if (!SameWord(word, m_word))
            OnWord(word);
        return;
    }
    if (m_wordText.size() < WORD_CAPACITY)
        m_wordText += static_cast<char>(c);
}

// A word that does not fit the step is ignored and does not renew the countdown, so unrelated
// chatter cannot keep the load alive.
void CUnitFirmwareLoad::OnWord(const std::string& word)
{
    switch (m_step) {
    case Step::OpenApplication:
    case Step::OpenBootloader:
        OnSessionOpened(word);
        return;
    case Step::JumpToBoot:
        if (word == "DONE")
            OnJumpedToBoot();
        return;
    case Step::DownloadRequest:
        if (word == "OKAY")
            StartDownload();
        return;
    case Step::JumpToApp:
        if (word == "DONE")
            OnJumpedToApp();
        return;
    default:
        return;
    }
}

// Any answer opens the session; an identity word also tells which firmware runs.
void CUnitFirmwareLoad::OnSessionOpened(const std::string& word)
{
    if (word == IdentityWord(BootloaderEngineerTag()))
        m_unit.SetLinkState(1);
    else if (word == IdentityWord(ApplicationEngineerTag()))
        m_unit.SetLinkState(2);
    m_wordTicks = 0;
    if (m_step == Step::OpenBootloader) {
        m_host.LogTimed(u"AutoConfig: Load Firmware\r\n");
        SendWord("DownFW", Step::DownloadRequest);
        return;
    }
    // An answer that is no identity word leaves the link state as it was, and this choice then
    // rests on that earlier state.
    if (m_unit.GetLinkState() == 1) {
        // Already in its bootloader: the download session starts on this link.
        m_target.SetDeviceIp(m_unit.MainIPAddress);
        m_target.SetStatusText(u"Bootloader Starting...");
        StartBootloaderSession(IsSecondHardware() && m_unit.DeviceType <= 40 ? 200 : 100);
        return;
    }
    m_host.LogTimed(u"AutoConfig: Jump to Bootloader\r\n");
    SendWord("JumpBP", Step::JumpToBoot);
}

void CUnitFirmwareLoad::StartBootloaderSession(int ticks)
{
    m_ticks = ticks;
    SendWord("OpenIP", Step::OpenBootloader);
}

// ---- into the bootloader ----------------------------------------------------------------

void CUnitFirmwareLoad::OnJumpedToBoot()
{
    // Left running, the word countdown would expire during the restart wait and end the load.
    m_wordTicks = 0;
    m_unit.SetLinkState(1);
    m_host.LogTimed(u"AutoConfig: Bootloader Starting...\r\n");
    m_target.SetDeviceIp(m_unit.MainIPAddress);
    m_target.SetStatusText(u"Bootloader Starting...");
    m_tries = LOAD_RECONNECT_TRIES;
    // 300 ticks are 3 s; the second hardware gets 150, or 1.5 s, for its first try only, as
    // retries wait the full 300.
    m_ticks = IsSecondHardware() ? LOAD_RESTART_TICKS / 2 : LOAD_RESTART_TICKS;
    m_step = Step::RestartWait;
    Disconnect();
}

void CUnitFirmwareLoad::OnRestartTick()
{
    if (--m_ticks > 0)
        return;
    m_ticks = -1;
    if (Connect()) {
        Pause(LOAD_BOOT_SESSION_PAUSE_MS);
        if (IsOver())
            return;
        StartBootloaderSession(100);
        return;
    }
    if (IsOver())
        return;
    // Three retries follow the first try, so the load fails at the fourth connection that does not
    // open.
    if (m_tries > 0) {
        --m_tries;
        m_host.LogTimed(u"Retry to Open TCPIP connection.\r\n");
        m_ticks = LOAD_RESTART_TICKS;
        Disconnect();
        return;
    }
    m_host.LogTimed(u"IP connection Failed.\r\n");
    Fail(u"IP connection Failed.");
}

// ---- the image ------------------------------------------------------------------------------

void CUnitFirmwareLoad::StartDownload()
{
    m_wordTicks = 0;
    const bool page = IsPageUnit();
    // The sink is a private base, so the conversion has to happen inside this class; make_unique
    // could not do it from *this.
    CBootloaderDownloadSink& sink = *this;
    // Moves the image out, so one load object serves for one download.
    m_download = std::make_unique<CBootloaderDownload>(sink, std::move(m_image), page, m_unit.DeviceType,
                                                       UnitHardwareVariant(m_unit), false);
    // Set only once m_download exists, since ticks and bytes use it unchecked in this step. Bytes
    // arriving in the pause below wait for the download.
    m_step = Step::Download;
    if (page) {
        m_host.LogTimed(u"AutoConfig: Bootloader Started\r\n");
        Pause(LOAD_PAGE_START_PAUSE_MS);
        if (IsOver())
            return;
    }
    m_download->Start();
}

// Runs after each tick and byte given to the download; the other outcomes leave the Download step,
// so each is acted on once.
void CUnitFirmwareLoad::CheckDownload()
{
    switch (m_download->Outcome()) {
    case BootOutcome::Running:
        return;
    case BootOutcome::Accepted:
        m_target.SetStatusText(u"Download Finished. Waiting until device reboots ...");
        m_target.SetUnitResult(UNIT_RESULT_RESTARTING);
        m_target.ShowResultImage();
        SendWord("JumpAP", Step::JumpToApp);
        return;
    case BootOutcome::Refused:
        // The unit is still told to leave its bootloader.
        m_link.SendToUnit(m_unit, "(JumpAP)");
        Fail(u"Download Failed : Not Finished.");
        return;
    case BootOutcome::TimedOut:
        m_host.LogTimed(u"Timeout Error2.\r\n");
        Fail(u"Timeout Error2.");
        return;
    case BootOutcome::NoImage:  // Start() refuses an empty image before this
        Fail(u"Download Failed : Not Finished.");
        return;
    case BootOutcome::TooManyErrors:
        m_link.SendToUnit(m_unit, "(JumpAP)");
        Fail(m_download->FailureText());
        return;
    }
}

void CUnitFirmwareLoad::SendBootText(const std::string& text)
{
    m_link.SendToUnit(m_unit, text);
}

void CUnitFirmwareLoad::SetDownloadStatus(const CString& text)
{
    m_target.SetStatusText(text);
}

void CUnitFirmwareLoad::SetDownloadProgress(int percent)
{
    m_target.SetProgress(percent);
}

void CUnitFirmwareLoad::LogDownload(const CString& text)
{
    m_host.LogTimed(text);
}

// Goes through Pause so that the download is not entered again by a tick or byte while it waits.
void CUnitFirmwareLoad::PauseDownload(UINT ms)
{
    Pause(ms);
}

// ---- back into the application -------------------------------------------------------------

void CUnitFirmwareLoad::OnJumpedToApp()
{
    m_wordTicks = 0;
    m_unit.SetLinkState(2);
    m_step = Step::BackWait;
    Disconnect();
    if (IsOver())
        return;
    // The modal countdown keeps messages running; being busy holds back ticks and bytes until it
    // closes.
    ++m_busy;
    m_host.RunRebootCountdown(LOAD_BACK_COUNTDOWN_S);
    --m_busy;
    if (IsOver())
        return;
    m_tries = LOAD_BACK_TRIES;
    TryBack();
}

// The load counts as done only once the unit answers again in its application.
void CUnitFirmwareLoad::TryBack()
{
    // A connection that opens is the whole test; no word is sent on it. With five retries, the
    // sixth failed connection ends the load.
    if (Connect()) {
        Succeed();
        return;
    }
    if (IsOver())
        return;
    if (m_tries > 0) {
        --m_tries;
        m_host.LogTimed(u"Retry to Open TCPIP connection.\r\n");
        m_ticks = LOAD_RESTART_TICKS;
        Disconnect();
        return;
    }
    m_host.LogTimed(u"IP connection Failed.\r\n");
    Fail(u"IP connection Failed.");
}

// ---- the ends ---------------------------------------------------------------------------------

void CUnitFirmwareLoad::Fail(const CString& status)
{
    m_target.SetStatusText(status);
    m_target.SetUnitResult(UNIT_RESULT_FAILED);
    Finish();
}

void CUnitFirmwareLoad::FailByTimeout()
{
    // A result already set to loaded survives a late timeout; the load still finishes.
    if (m_target.GetUnitResult() != UNIT_RESULT_LOADED) {
        m_target.SetUnitResult(UNIT_RESULT_FAILED);
        m_target.SetStatusText(u"Bootloader Stop by Timeout.");
    }
    Finish();
}

void CUnitFirmwareLoad::Succeed()
{
    m_target.SetUnitResult(UNIT_RESULT_LOADED);
    m_target.SetStatusText(u"Download Syccessfully Done!");
    Finish();
}

// The dialog may forget this unit and start the next one inside the call:
// nothing of the load is touched after it.
void CUnitFirmwareLoad::Finish()
{
    // Marked over before the dialog is called, so a Reset from inside that call does not stop the
    // timer again. The link is left open here, and Reset closes it.
    m_step = Step::Over;
    m_wordTicks = 0;
    m_host.StopLoadTimer();
    m_target.OnUnitLoadingFinished();
}

void CUnitFirmwareLoad::Reset()
{
    // Read before the step is overwritten. A method waiting in a pause finds the load over when it
    // resumes, and a second Reset does nothing more.
    const bool running = !IsOver();
    m_step = Step::Over;
    m_wordTicks = 0;
    m_pending.clear();
    if (running)
        m_host.StopLoadTimer();
    if (m_connected)
        Disconnect();
}
