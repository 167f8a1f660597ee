/*
 * Binds the controls of the presentation switcher and wall-plate sub-dialogs to owner interfaces,
 * and adapts their lists and rows to a device type code. The constructors connect lists, check
 * boxes and "Apply" buttons to owner methods, so a user's choice leaves the dialog through those
 * calls. In the other direction, SetModel stores the code, and the inputs/outputs dialogs also
 * refill their lists and rewrite the port rows through the shared ShowRows. Create resets the code
 * to 0, so SetModel has to come after it. The video dialogs fill their lists in OnInitDialog
 * instead, because those lists do not depend on the model.
 */
#include "ui/presentationtaskpaneldlgs.h"

namespace {

using O = TaskPanelOwner;

// Shared by the three inputs/outputs dialogs. Each of them registers this list with a count of 3,
// and choices are passed on as numbers, so a change in the length or order of the items affects
// all three.
const std::vector<CString> AUTO_SENSE_ITEMS = {u"OFF", u"AUTO", u"Forced ON"};

}  // namespace

// ---- shared ----------------------------------------------------------------------

BOOL CPresentationTaskPanelDlg::Create(UINT nIDTemplate, QWidget* pParentWnd)
{
    // Cleared before the base call, so code that runs during creation sees 0 and not the code of
    // an earlier window. It also stays 0 when creation fails.
    m_nModel = 0;
    return COwnedTaskPanelDlg::Create(nIDTemplate, pParentWnd);
}

// Walks the labels, not the rows, so a row that `rows` leaves out is hidden instead of keeping the
// previous model's look. A row number beyond the labels matches nothing and is ignored. The port
// names go into the same controls that SetStatusText writes, so a status set before this call is
// lost on a shown row.
void CPresentationTaskPanelDlg::ShowRows(const std::vector<int>& labelIds, const std::vector<Row>& rows)
{
    for (size_t i = 0; i < labelIds.size(); ++i) {
        const int row = int(i) + 1;
        const Row* shown = nullptr;
        // The search does not stop at a match: if two entries carry the same row number, the later
        // one wins.
        for (const Row& r : rows)
            if (r.row == row)
                shown = &r;
        // Status controls are numbered without gaps while the labels are not, so only the label
        // comes from the list. Row 4 has i = 3 and status control 2948 + 3 = 2951, the one
        // SetStatusText(3) writes.
        const int statusId = IDC_STATUS_FIRST + int(i);
        if (shown) {
            SetDlgItemText(labelIds[i], shown->label);
            SetDlgItemText(statusId, shown->status);
        }
        ShowWithLabel(labelIds[i], statusId, shown != nullptr);
    }
}

void CPresentationTaskPanelDlg::ShowWithLabel(int labelId, int id, bool show)
{
    ShowDlgItem(labelId, show);
    ShowDlgItem(id, show);
}

// ---- inputs/outputs --------------------------------------------------------------

const std::vector<int>& CPresentationIOTaskPanelDlg::RowLabels()
{
    // The position gives the row: row 6 is the sixth entry, label 2939, with status control 2953.
    // Ids count per template; 2939 is a row label here but the VGA EDID list in the scaler dialog.
    static const std::vector<int> labels = {2928, 2929, 2930, 2931, 2932, 2939, 2943, 2945, 2947, 2958};
    return labels;
}

CPresentationIOTaskPanelDlg::CPresentationIOTaskPanelDlg(QWidget* parent)
    : CPresentationTaskPanelDlg({O::Presentation, O::PresentationUSB}, parent)
{
    // The counts 3, 3 and 2 equal the number of items SetModel puts into these lists. Keep both in
    // step when an item is added or removed.
    ForwardSelection(IDC_AUTO_SENSE, 3, &CPresentationSwitchingOwner::OnAutoSenseModeSelected);
    ForwardSelection(IDC_AUDIO_SOURCE, 3, &CPresentationSwitchingOwner::OnAudioOutputSourceSelected);
    ForwardSelection(IDC_HDBT_CONTROL, 2, &CPresentationSwitchingOwner::OnHdbtInputControlSelected, 1);
    ForwardCheck(IDC_LONG_RANGE_INPUT, &CPresentationSwitchingOwner::OnInputLongRangeClicked, O::Presentation);
    ForwardCheck(IDC_LONG_RANGE_OUTPUT, &CPresentationSwitchingOwner::OnOutputLongRangeClicked, O::Presentation);
}

namespace {

// How one switcher model lays out the inputs/outputs sub-dialog.
struct IoLayout {
    int model;
    bool audioSource;
    bool hdbtControl;
    // The label has its own flag because the two check boxes vary separately: models 17, 26 and 27
    // show the label with the output box alone, model 20 shows it with both.
    bool longRangeLabel, longRangeInput, longRangeOutput;
    std::vector<CPresentationTaskPanelDlg::Row> rows;
};

// The result points into a static table, so it stays valid and must not be freed. It is null for a
// code without an entry, such as 0, 24 or 25.
const IoLayout* FindIoLayout(int model)
{
    using R = CPresentationTaskPanelDlg::Row;
    // Shared by models 18 and 19. As in the other filled layouts, one row number is skipped
    // between inputs and outputs (here 5), which leaves that row hidden as a gap.
    static const std::vector<R> gm42Rows = {{1, u"Input 1:", u"HDBT 1"}, {2, u"Input 2:", u"HDMI 1"},
                                            {3, u"Input 3:", u"HDMI 2"}, {4, u"Input 4:", u"HDMI 3"},
                                            {6, u"Output 1:", u"HDMI"},  {7, u"Output 2:", u"HDBT"}};
    static const std::vector<IoLayout> layouts = {
        {17, true, false, true, false, true,
         {{1, u"Input 1:", u"HDMI 1"}, {2, u"Input 2:", u"HDMI 2"}, {4, u"Output 1:", u"HDMI"},
          {5, u"Output 2:", u"HDBT"}}},
        {18, false, true, false, false, false, gm42Rows},
        {19, false, true, false, false, false, gm42Rows},
        {20, true, true, true, true, true,
         {{1, u"Input 1:", u"HDBT 1"}, {2, u"Input 2:", u"HDMI 1"}, {3, u"Input 3:", u"HDMI 2"},
          {4, u"Input 4:", u"Display Port"}, {5, u"Input 5:", u"USB-C"}, {7, u"Output 1:", u"HDMI"},
          {8, u"Output 2:", u"HDBT"}}},
        // No port rows of its own: none is shown rather than another model's.
        {21, false, false, false, false, false, {}},
        {22, false, false, false, false, false,
         {{1, u"Input 1:", u"HDMI 1"}, {2, u"Input 2:", u"HDMI 2"}, {4, u"Output 1:", u"HDMI"}}},
        {23, false, false, false, false, false,
         {{1, u"Input 1:", u"HDMI 1"}, {2, u"Input 2:", u"HDMI 2"}, {3, u"Input 3:", u"HDMI 3"},
          {4, u"Input 4:", u"HDMI 4"}, {6, u"Output 1:", u"HDMI"}}},
        {26, false, false, true, false, true,
         {{1, u"Input 1:", u"HDMI"}, {2, u"Input 2:", u"VGA"}, {3, u"Input 3:", u"Display Port"},
          {5, u"Output 1:", u"HDBT"}}},
        {27, false, false, true, false, true,
         {{1, u"Input 1:", u"HDMI 1"}, {2, u"Input 2:", u"HDMI 2"}, {3, u"Input 3:", u"USB-C"},
          {4, u"Input 4:", u"Display Port"}, {6, u"Output 1:", u"HDBT"}}},
    };
    for (const IoLayout& layout : layouts)
        if (layout.model == model)
            return &layout;
    return nullptr;
}

}  // namespace

// The code is stored and the lists are refilled with nothing selected even when the model has no
// layout, so earlier selections are gone either way. For model 20, rows 1 to 5, 7 and 8 appear and
// 6, 9 and 10 are hidden.
void CPresentationIOTaskPanelDlg::SetModel(int model)
{
    m_nModel = model;
    FillList(IDC_AUTO_SENSE, AUTO_SENSE_ITEMS, -1);
    FillList(IDC_AUDIO_SOURCE, {u"Video Input", u"HDBT Out(ARC)", u"HDMI Out(ARC)"}, -1);
    FillList(IDC_HDBT_CONTROL, {u"IR", u"RS232"}, -1);
    // Other codes keep the layout they have.
    const IoLayout* layout = FindIoLayout(model);
    if (!layout)
        return;
    ShowWithLabel(IDC_LABEL_AUDIO_SOURCE, IDC_AUDIO_SOURCE, layout->audioSource);
    ShowWithLabel(IDC_LABEL_HDBT_CONTROL, IDC_HDBT_CONTROL, layout->hdbtControl);
    ShowDlgItem(IDC_LABEL_LONG_RANGE, layout->longRangeLabel);
    ShowDlgItem(IDC_LONG_RANGE_INPUT, layout->longRangeInput);
    ShowDlgItem(IDC_LONG_RANGE_OUTPUT, layout->longRangeOutput);
    ShowRows(RowLabels(), layout->rows);
}

// ---- inputs/outputs with a scaler ------------------------------------------------

CPresentationIOUSBTaskPanelDlg::CPresentationIOUSBTaskPanelDlg(QWidget* parent)
    : CPresentationTaskPanelDlg({O::PresentationUSB}, parent)
{
    // The counts 3, 4, 9, 3 and 4 match the lists filled in SetModel and have to change together
    // with them.
    ForwardSelection(IDC_AUTO_SENSE, 3, &CPresentationSwitchingOwner::OnAutoSenseModeSelected);
    ForwardCheck(IDC_OUTPUT_ON, &COutputOnOwner::OnOutputOnClicked);
    ForwardSelection(IDC_VGA_EDID, 4, &CPresentationScalerOwner::OnVgaEdidSelected);
    ForwardSelection(IDC_OUTPUT_RESOLUTION, 9, &CPresentationScalerOwner::OnOutputResolutionSelected);
    ForwardSelection(IDC_ASPECT_RATIO, 3, &CPresentationScalerOwner::OnAspectRatioSelected);
    ForwardSelection(IDC_PICTURE_MODE, 4, &CPresentationScalerOwner::OnPictureModeSelected);
}

void CPresentationIOUSBTaskPanelDlg::SetModel(int model)
{
    m_nModel = model;
    FillList(IDC_AUTO_SENSE, AUTO_SENSE_ITEMS, -1);
    FillList(IDC_VGA_EDID, {u"1920x1080@60", u"1920x1200@60", u"1360x768@60", u"1280x720@60"}, -1);
    FillList(IDC_OUTPUT_RESOLUTION,
             {u"Auto", u"1080p@50", u"1080p@60", u"720p@50", u"720p@60", u"1280x1024@60", u"1024x768@60",
              u"1360x768@60", u"1920x1200@60"},
             -1);
    FillList(IDC_ASPECT_RATIO, {u"Auto", u"16:9", u"4:3"}, -1);
    FillList(IDC_PICTURE_MODE, {u"Standard", u"Natural", u"Dynamic", u"Movie"}, -1);
    // For other codes the lists above are already refilled, but visibility and row texts stay as
    // they were.
    if (model != 24 && model != 25)
        return;
    // Both models share the rows. Model 25 shows the four scaler lists and has VGA as input 2;
    // model 24 hides those lists and has Display Port there.
    const bool scaler = model == 25;
    const std::pair<int, int> scalerSettings[] = {
        {2935, IDC_VGA_EDID}, {2936, IDC_OUTPUT_RESOLUTION}, {2937, IDC_ASPECT_RATIO}, {2942, IDC_PICTURE_MODE}};
    for (const auto& [label, combo] : scalerSettings)
        ShowWithLabel(label, combo, scaler);
    // Just four labels are passed, so only status controls 2948 to 2951 are touched. Row 3 is
    // absent from the rows and gets hidden.
    ShowRows({2928, 2929, 2930, 2931}, {{1, u"Input 1:", u"HDMI 1"},
                                        {2, u"Input 2:", scaler ? u"VGA" : u"Display Port"},
                                        {4, u"Output 1:", u"HDBT"}});
}

// ---- wall-plate transmitter ------------------------------------------------------

CQMBSTxIOTaskPanelDlg::CQMBSTxIOTaskPanelDlg(QWidget* parent) : CPresentationTaskPanelDlg({O::QMBSTx}, parent)
{
    ForwardSelection(IDC_AUTO_SENSE, 3, &CWallPlateOwner::OnAutoSwitchModeSelected);
    ForwardCheck(IDC_OUTPUT_ON, &COutputOnOwner::OnOutputOnClicked);
    ForwardCheck(IDC_DEBUG, &CWallPlateOwner::OnDebugModeClicked);
    ForwardSelection(IDC_SWITCH_INPUT, 2, &CWallPlateOwner::OnInputSelected);
    // Both EDID lists are filled from EdidItems, so 13 here and in the next line must equal its
    // length.
    ForwardSelection(IDC_HDMI_EDID, 13, &CWallPlateOwner::OnInput1EdidSelected);
    ForwardSelection(IDC_USBC_EDID, 13, &CWallPlateOwner::OnInput2EdidSelected);
}

// Builds a new list on each call. The order matters as well as the texts, since a choice is passed
// on as a number.
std::vector<CString> CQMBSTxIOTaskPanelDlg::EdidItems()
{
    return {u"Copy from Output",
            u"1080i@60 2CH PCM",
            u"1080i@60 PCM,DTS/DOLBY",
            u"1080p@60 2CH PCM Audio",
            u"1080p@60 PCM,DTS/DOLBY",
            u"4K@60 3D/HDR10/10G 2CH PCM",
            u"4K@60 3D/HDR10/10G PCM,DTS/DOLBY",
            u"4K@60 3D/HDR10/18G 2CH PCM",
            u"4K@60 3D/HDR10/18G PCM,DTS/DOLBY",
            u"DVI 720p@60 No Audio",
            u"DVI 1080p@60 No Audio",
            u"4K@60 18G 2ch AUDIO ->1080p Down",
            u"4K@60 18G DTS/DOLBY ->1080p Down"};
}

// Does not branch on the code: whichever model is given, the same three rows appear and the lists
// lose their selection.
void CQMBSTxIOTaskPanelDlg::SetModel(int model)
{
    m_nModel = model;
    FillList(IDC_AUTO_SENSE, AUTO_SENSE_ITEMS, -1);
    FillList(IDC_SWITCH_INPUT, {u"HDMI", u"USB C"}, -1);
    FillList(IDC_HDMI_EDID, EdidItems(), -1);
    FillList(IDC_USBC_EDID, EdidItems(), -1);
    ShowRows({2928, 2929, 2930}, {{1, u"Input 1:", u"HDMI"}, {2, u"Input 2:", u"USB C"}, {3, u"Output:", u"VIZoVO"}});
}

// ---- video with a scaler ---------------------------------------------------------

CPresentationVUSBTaskPanelDlg::CPresentationVUSBTaskPanelDlg(QWidget* parent)
    : CPresentationTaskPanelDlg({O::PresentationUSB}, parent)
{
    // The owner is looked up at the click, not in the constructor, so one that is set later is
    // still found. Without an owner the click does nothing.
    On<CPresentationScalerOwner>(IDC_APPLY, BN_CLICKED, [this] {
        if (CPresentationScalerOwner* owner = OwnerIn<CPresentationScalerOwner>(O::PresentationUSB))
            owner->OnApplyVideoSettings();
    }, O::PresentationUSB);
    // The colour tone is chosen here and read by the panel with "Apply".
    Reach<CPresentationScalerOwner>(IDC_COLOR_TONE, CBN_SELENDOK, O::PresentationUSB);
}

BOOL CPresentationVUSBTaskPanelDlg::OnInitDialog()
{
    CPresentationTaskPanelDlg::OnInitDialog();
    FillList(IDC_COLOR_TONE, {u"Standard", u"Cool", u"Warm", u"Ures"}, -1);
    return TRUE;
}

// ---- video and audio -------------------------------------------------------------

CPresentationVATaskPanelDlg::CPresentationVATaskPanelDlg(QWidget* parent)
    : CPresentationTaskPanelDlg({O::Presentation, O::PresentationUSB}, parent)
{
    // The switcher panel applies video and audio, the one with a scaler its video settings.
    On<CVideoAudioApplyOwner>(IDC_APPLY, BN_CLICKED, [this] {
        // The two lookups are independent: if both owners are found, both are called, video and
        // audio first.
        if (CVideoAudioApplyOwner* owner = OwnerIn<CVideoAudioApplyOwner>(O::Presentation))
            owner->OnApplyVideoAudio();
        if (CPresentationScalerOwner* owner = OwnerIn<CPresentationScalerOwner>(O::PresentationUSB))
            owner->OnApplyVideoSettings();
    }, O::Presentation);
    // Names the second role for the same button without a handler of its own; the call to that
    // owner is made in the handler above.
    Reach<CPresentationScalerOwner>(IDC_APPLY, BN_CLICKED, O::PresentationUSB);
}

BOOL CPresentationVATaskPanelDlg::OnInitDialog()
{
    CPresentationTaskPanelDlg::OnInitDialog();
    // With "Disable" as item 0, an item's index equals its number of cameras: index 1 is "1
    // Camera", index 2 is "2 Cameras".
    std::vector<CString> items = {u"Disable"};
    for (int cameras = 1; cameras <= 7; ++cameras)
        items.push_back(CString::Formatted(u"%d Camera", cameras) + (cameras >= 2 ? u"s" : u""));
    FillList(IDC_CAMERA, items);
    return TRUE;
}

// Sets visibility only, so the camera list keeps its selection across models. Each handled range
// sets all five controls, since an earlier model may have left them in either state. Codes outside
// the ranges, such as 0, 24 or 25, change nothing but the stored model.
void CPresentationVATaskPanelDlg::SetModel(int model)
{
    m_nModel = model;
    if (model >= 17 && model <= 21) {
        for (int id : {IDC_OUTPUT2_ON, IDC_AMP, IDC_MICROPHONE, IDC_LABEL_CAMERA, IDC_CAMERA})
            ShowDlgItem(id, TRUE);
    } else if (model == 26 || model == 27) {
        for (int id : {IDC_OUTPUT2_ON, IDC_AMP, IDC_MICROPHONE, IDC_LABEL_CAMERA, IDC_CAMERA})
            ShowDlgItem(id, FALSE);
    } else if (model == 22 || model == 23) {
        // One output, but the amplifier, microphone and cameras of the
        // larger models (shown again after a model without them).
        ShowDlgItem(IDC_OUTPUT2_ON, FALSE);
        for (int id : {IDC_AMP, IDC_MICROPHONE, IDC_LABEL_CAMERA, IDC_CAMERA})
            ShowDlgItem(id, TRUE);
    }
}
