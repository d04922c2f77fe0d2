// The ribbon's option pages.
#include "app/options_page.h"

#include "app/file_dialog.h"
#include "app/options_store.h"
#include "app/resource.h"
#include "app/string_bridge.h"
#include "app/ui_texts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/page.h>
#include <wx/ribbon/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <iterator>

namespace velloc::app
{
namespace
{

// The source encodings in the order the source choice lists them: an index into the choice is an
// index into this array, so this order and texts::kSourceEncodingChoices must agree. The first
// entry, Gbk, is what an unknown encoding or an index out of range falls back to.
const velloc::SourceEncoding kSourceOrder[] = {
    velloc::SourceEncoding::Gbk,  velloc::SourceEncoding::Auto,    velloc::SourceEncoding::Gb18030,
    velloc::SourceEncoding::Utf8, velloc::SourceEncoding::Utf16Le, velloc::SourceEncoding::Utf16Be,
    velloc::SourceEncoding::Big5,
};
// Catches a choice list and an order array of different lengths at compile time; two lists of
// equal length in different orders still pass.
static_assert(std::size(kSourceOrder) == std::size(texts::kSourceEncodingChoices));

// The target encodings in the order of the target choice, tied to texts::kTargetEncodingChoices in
// the same way; Same at index 0 is the fallback for anything not listed.
const velloc::TargetEncoding kTargetOrder[] = {
    velloc::TargetEncoding::Same,    velloc::TargetEncoding::Utf8,    velloc::TargetEncoding::Gbk,
    velloc::TargetEncoding::Gb18030, velloc::TargetEncoding::Utf16Le,
};
static_assert(std::size(kTargetOrder) == std::size(texts::kTargetEncodingChoices));

// Positions in the padding choice, so they follow the order of texts::kPadChoices. ShowOptions and
// ReadOptions map them to padWidth: 0 for off, -1 for automatic, the spin control's value for
// fixed.
enum PadChoice
{
    kPadOff,
    kPadAuto,
    kPadFixed
};
// Positions in the book choice, following texts::kEpubChoices; they map to the epub and epubOnly
// flags, where only also sets epub.
enum EpubChoice
{
    kEpubNone,
    kEpubAlso,
    kEpubOnly
};
// The width a fixed padding starts at when it is first chosen.
constexpr int kDefaultPadWidth = 4;
// Text fields on the pages, in pixels: room for a rule or a title, the panel stays narrow.
constexpr int kFieldWidth = 150;

// Taking the array by reference keeps its length N, so no terminator or count is needed to copy it
// into the wxArrayString a wxChoice takes.
template <std::size_t N> wxArrayString Choices(const wchar_t* const (&items)[N])
{
    wxArrayString choices;
    for (const wchar_t* item : items)
    {
        choices.Add(item);
    }
    return choices;
}

// No automatic minimising: on a narrow ribbon the panel keeps showing its controls instead of
// folding into a single button.
wxRibbonPanel* AddPanel(wxRibbonPage* page, const wxString& label)
{
    return new wxRibbonPanel(page, wxID_ANY, label, wxNullBitmap, wxDefaultPosition, wxDefaultSize,
                             wxRIBBON_PANEL_NO_AUTO_MINIMISE);
}

// Centred vertically so that the label lines up with the taller choice or field in the next cell
// of its row.
wxStaticText* AddLabel(wxWindow* panel, wxSizer* sizer, const wxString& text)
{
    auto* label = new wxStaticText(panel, wxID_ANY, text);
    sizer->Add(label, wxSizerFlags().CentreVertical());
    return label;
}

// A fixed width of kFieldWidth; the hint shows in the field only while it is empty, and an empty
// `hint` shows nothing.
wxTextCtrl* AddField(wxWindow* panel, int id, const wxString& hint)
{
    auto* field = new wxTextCtrl(panel, id, wxString(), wxDefaultPosition, wxSize(kFieldWidth, -1));
    field->SetHint(hint);
    return field;
}

} // namespace

// Linear search of kSourceOrder; an encoding missing from it gives 0, so the choice shows Gbk for
// it.
int SourceEncodingIndex(velloc::SourceEncoding encoding)
{
    for (std::size_t i = 0; i < std::size(kSourceOrder); ++i)
    {
        if (kSourceOrder[i] == encoding)
        {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// A negative index, such as wxNOT_FOUND (-1) when nothing is selected, or one past the end, gives
// kSourceOrder[0] instead of reading outside the array.
velloc::SourceEncoding SourceEncodingAt(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < std::size(kSourceOrder)
               ? kSourceOrder[index]
               : kSourceOrder[0];
}

// As SourceEncodingIndex, over kTargetOrder; an encoding the choice does not offer shows as Same.
int TargetEncodingIndex(velloc::TargetEncoding encoding)
{
    for (std::size_t i = 0; i < std::size(kTargetOrder); ++i)
    {
        if (kTargetOrder[i] == encoding)
        {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// Indexes out of range, wxNOT_FOUND included, give Same.
velloc::TargetEncoding TargetEncodingAt(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < std::size(kTargetOrder)
               ? kTargetOrder[index]
               : kTargetOrder[0];
}

// Both pages are built first, since the bindings need their pointers. Binding on a page catches
// the command events of every control inside it, as they rise through the panels. UpdateEnabled
// then sets the dependent controls for the controls' starting values, before any ShowOptions.
OptionPages::OptionPages(wxRibbonBar* bar)
{
    CreateOptionsPage(bar);
    CreateOutputPage(bar);
    for (wxRibbonPage* page : {m_optionsPage, m_outputPage})
    {
        page->Bind(wxEVT_CHOICE, &OptionPages::OnChanged, this);
        page->Bind(wxEVT_CHECKBOX, &OptionPages::OnChanged, this);
        page->Bind(wxEVT_TEXT, &OptionPages::OnChanged, this);
        page->Bind(wxEVT_SPINCTRL, &OptionPages::OnChanged, this);
    }
    // Buttons are bound only for this identifier, so no other button on the page reaches
    // OnBrowseRules; the click itself is not reported as a change, only the SetValue it leads to.
    m_optionsPage->Bind(wxEVT_BUTTON, &OptionPages::OnBrowseRules, this,
                        IDC_RULES_FILE_BROWSE_BUTTON);
    UpdateEnabled();
}

void OptionPages::CreateOptionsPage(wxRibbonBar* bar)
{
    m_optionsPage = new wxRibbonPage(bar, ID_OPTIONS_PAGE, texts::kOptionsPage);

    wxRibbonPanel* encoding = AddPanel(m_optionsPage, texts::kEncodingPanel);
    // Two columns, label then choice, with 6 pixels between columns and 4 between rows.
    auto* encodingGrid = new wxFlexGridSizer(2, wxSize(6, 4));
    AddLabel(encoding, encodingGrid, texts::kSourceEncodingLabel);
    m_sourceEncoding = new wxChoice(encoding, IDC_SOURCE_ENCODING_CHOICE, wxDefaultPosition,
                                    wxDefaultSize, Choices(texts::kSourceEncodingChoices));
    encodingGrid->Add(m_sourceEncoding, wxSizerFlags().Expand());
    AddLabel(encoding, encodingGrid, texts::kTargetEncodingLabel);
    m_targetEncoding = new wxChoice(encoding, IDC_TARGET_ENCODING_CHOICE, wxDefaultPosition,
                                    wxDefaultSize, Choices(texts::kTargetEncodingChoices));
    encodingGrid->Add(m_targetEncoding, wxSizerFlags().Expand());
    auto* encodingBox = new wxBoxSizer(wxVERTICAL);
    encodingBox->Add(encodingGrid, wxSizerFlags().Border(wxALL, 4));
    encoding->SetSizer(encodingBox);

    wxRibbonPanel* headings = AddPanel(m_optionsPage, texts::kHeadingsPanel);
    auto* headingBox = new wxBoxSizer(wxVERTICAL);
    // The heading form decided from the novel in place of the keywords (off: the keywords), on
    // a row of its own so that the panel stays as wide as the window's narrowest frame shows.
    m_autoHeadings = new wxCheckBox(headings, IDC_AUTO_HEADINGS_OPTION, texts::kAutoHeadingsOption);
    headingBox->Add(m_autoHeadings, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 4));
    auto* ticks = new wxBoxSizer(wxHORIZONTAL);
    m_sections = new wxCheckBox(headings, IDC_SECTIONS_OPTION, texts::kSectionsOption);
    m_strict = new wxCheckBox(headings, IDC_STRICT_OPTION, texts::kStrictOption);
    ticks->Add(m_sections, wxSizerFlags().CentreVertical());
    ticks->AddSpacer(12);
    ticks->Add(m_strict, wxSizerFlags().CentreVertical());
    headingBox->Add(ticks, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 4));
    // Four columns: label, field, the browse button, and a last column left empty; rows without a
    // button pad with zero-size spacers so that each label starts a new row, and the last row can
    // stop after its field.
    auto* ruleGrid = new wxFlexGridSizer(4, wxSize(6, 4));
    AddLabel(headings, ruleGrid, texts::kHeadingExpressionLabel);
    m_expression = AddField(headings, IDC_HEADING_EXPRESSION_EDIT, texts::kHeadingExpressionHint);
    ruleGrid->Add(m_expression, wxSizerFlags().Expand());
    ruleGrid->AddSpacer(0);
    ruleGrid->AddSpacer(0);
    AddLabel(headings, ruleGrid, texts::kRulesFileLabel);
    m_rulesFile = AddField(headings, IDC_RULES_FILE_EDIT, texts::kRulesFileHint);
    ruleGrid->Add(m_rulesFile, wxSizerFlags().Expand());
    auto* browse = new wxButton(headings, IDC_RULES_FILE_BROWSE_BUTTON, texts::kBrowseButtonLabel,
                                wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    ruleGrid->Add(browse, wxSizerFlags().Expand()); // as tall as its field
    ruleGrid->AddSpacer(0);
    AddLabel(headings, ruleGrid, texts::kRuleNameLabel);
    m_ruleName = AddField(headings, IDC_RULE_NAME_EDIT, wxString());
    ruleGrid->Add(m_ruleName, wxSizerFlags().Expand());
    headingBox->Add(ruleGrid, wxSizerFlags().Border(wxALL, 4));
    headings->SetSizer(headingBox);
}

// The chapter files panel puts two ticks on one row above a three-column grid; the book panel is a
// two-column grid whose first row has an empty cell in place of a label.
void OptionPages::CreateOutputPage(wxRibbonBar* bar)
{
    m_outputPage = new wxRibbonPage(bar, ID_OUTPUT_PAGE, texts::kOutputPage);

    wxRibbonPanel* files = AddPanel(m_outputPage, texts::kChapterFilesPanel);
    auto* filesBox = new wxBoxSizer(wxVERTICAL);
    auto* ticks = new wxBoxSizer(wxHORIZONTAL);
    m_keepFront = new wxCheckBox(files, IDC_KEEP_FRONT_OPTION, texts::kKeepFrontOption);
    m_clean = new wxCheckBox(files, IDC_PAGE_CLEAN_OPTION, texts::kPageCleanOption);
    ticks->Add(m_keepFront, wxSizerFlags().CentreVertical());
    ticks->AddSpacer(12);
    ticks->Add(m_clean, wxSizerFlags().CentreVertical());
    filesBox->Add(ticks, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 4));
    // Three columns: each row is a label, its control, then the control that depends on it (the
    // width for a fixed padding, the per-volume tick for volume keywords), which UpdateEnabled
    // turns on and off.
    auto* grid = new wxFlexGridSizer(3, wxSize(6, 4));
    AddLabel(files, grid, texts::kPadLabel);
    m_pad = new wxChoice(files, IDC_PAD_CHOICE, wxDefaultPosition, wxDefaultSize,
                         Choices(texts::kPadChoices));
    grid->Add(m_pad, wxSizerFlags().Expand());
    // The range is 1 to kMaxPadWidth, starting at kDefaultPadWidth; 0 and -1 are not widths here
    // but the off and automatic entries of the padding choice.
    m_padWidth = new wxSpinCtrl(files, IDC_PAD_WIDTH_SPIN, wxString(), wxDefaultPosition,
                                wxDefaultSize, wxSP_ARROW_KEYS, 1, kMaxPadWidth, kDefaultPadWidth);
    grid->Add(m_padWidth, wxSizerFlags().CentreVertical());
    AddLabel(files, grid, texts::kVolumeKeywordsLabel);
    m_volumeKeywords = AddField(files, IDC_VOLUME_KEYWORDS_EDIT, texts::kVolumeKeywordsHint);
    grid->Add(m_volumeKeywords, wxSizerFlags().Expand());
    m_numberPerVolume =
        new wxCheckBox(files, IDC_NUMBER_PER_VOLUME_OPTION, texts::kNumberPerVolumeOption);
    grid->Add(m_numberPerVolume, wxSizerFlags().CentreVertical());
    filesBox->Add(grid, wxSizerFlags().Border(wxALL, 4));
    files->SetSizer(filesBox);

    wxRibbonPanel* book = AddPanel(m_outputPage, texts::kEpubPanel);
    auto* bookGrid = new wxFlexGridSizer(2, wxSize(6, 4));
    // An empty cell in the label column, so that the book choice lines up with the fields below
    // it.
    bookGrid->AddSpacer(0);
    m_epub = new wxChoice(book, IDC_EPUB_CHOICE, wxDefaultPosition, wxDefaultSize,
                          Choices(texts::kEpubChoices));
    bookGrid->Add(m_epub, wxSizerFlags().Expand());
    AddLabel(book, bookGrid, texts::kBookTitleLabel);
    m_bookTitle = AddField(book, IDC_BOOK_TITLE_EDIT, texts::kFromTheNovelHint);
    bookGrid->Add(m_bookTitle, wxSizerFlags().Expand());
    AddLabel(book, bookGrid, texts::kBookAuthorLabel);
    m_bookAuthor = AddField(book, IDC_BOOK_AUTHOR_EDIT, texts::kFromTheNovelHint);
    bookGrid->Add(m_bookAuthor, wxSizerFlags().Expand());
    auto* bookBox = new wxBoxSizer(wxVERTICAL);
    bookBox->Add(bookGrid, wxSizerFlags().Border(wxALL, 4));
    book->SetSizer(bookBox);
}

// Text fields are filled with ChangeValue, which sends no wxEVT_TEXT, and SetValue and
// SetSelection on ticks and choices send no events either, so OnChanged does not run;
// UpdateEnabled is therefore called by hand at the end.
void OptionPages::ShowOptions(const velloc::SplitOptions& options)
{
    m_sourceEncoding->SetSelection(SourceEncodingIndex(options.sourceEncoding));
    m_targetEncoding->SetSelection(TargetEncodingIndex(options.targetEncoding));
    m_sections->SetValue(options.sections);
    m_strict->SetValue(options.strict);
    m_autoHeadings->SetValue(options.autoHeadings);
    m_expression->ChangeValue(ToWx(options.headingExpression));
    m_rulesFile->ChangeValue(ToWx(options.rulesFile));
    m_ruleName->ChangeValue(ToWx(options.ruleName));
    m_keepFront->SetValue(options.keepFront);
    m_clean->SetValue(options.clean);
    // padWidth holds three cases: above 0 a fixed width (3 selects fixed and puts 3 in the spin
    // control), below 0 automatic, 0 off. In the last two the spin control keeps whatever value it
    // had.
    if (options.padWidth > 0)
    {
        m_pad->SetSelection(kPadFixed);
        m_padWidth->SetValue(options.padWidth);
    }
    else
    {
        m_pad->SetSelection(options.padWidth < 0 ? kPadAuto : kPadOff);
    }
    m_volumeKeywords->ChangeValue(ToWx(options.volumeKeywords));
    m_numberPerVolume->SetValue(options.numberPerVolume);
    // epubOnly is tested first, so options with both flags set show as only; epub alone shows as
    // also, neither as none.
    m_epub->SetSelection(options.epubOnly ? kEpubOnly : options.epub ? kEpubAlso : kEpubNone);
    m_bookTitle->ChangeValue(ToWx(options.bookTitle));
    m_bookAuthor->ChangeValue(ToWx(options.bookAuthor));
    UpdateEnabled();
}

// Every control is read into a copy of `base`; the fields the pages have no control for keep their
// values from `base`.
velloc::SplitOptions OptionPages::ReadOptions(const velloc::SplitOptions& base) const
{
    velloc::SplitOptions options = base;
    options.sourceEncoding = SourceEncodingAt(m_sourceEncoding->GetSelection());
    options.targetEncoding = TargetEncodingAt(m_targetEncoding->GetSelection());
    options.sections = m_sections->GetValue();
    options.strict = m_strict->GetValue();
    options.autoHeadings = m_autoHeadings->GetValue();
    options.headingExpression = ToU16(m_expression->GetValue());
    options.rulesFile = ToU16(m_rulesFile->GetValue());
    options.ruleName = ToU16(m_ruleName->GetValue());
    options.keepFront = m_keepFront->GetValue();
    options.clean = m_clean->GetValue();
    // A selection outside the three, wxNOT_FOUND included, falls to default and turns padding off.
    // The spin control is read only for fixed, so fixed with 3 gives padWidth 3.
    switch (m_pad->GetSelection())
    {
    case kPadAuto:
        options.padWidth = -1;
        break;
    case kPadFixed:
        options.padWidth = m_padWidth->GetValue();
        break;
    default:
        options.padWidth = 0;
        break;
    }
    options.volumeKeywords = ToU16(m_volumeKeywords->GetValue());
    // Numbering per volume means nothing without volumes; the tick stays for when they come.
    options.numberPerVolume = m_numberPerVolume->GetValue();
    // Only sets epub as well, so the pair always matches what ShowOptions and the settings store
    // expect; no selection (wxNOT_FOUND) clears both.
    const int epub = m_epub->GetSelection();
    options.epub = epub == kEpubAlso || epub == kEpubOnly;
    options.epubOnly = epub == kEpubOnly;
    options.bookTitle = ToU16(m_bookTitle->GetValue());
    options.bookAuthor = ToU16(m_bookAuthor->GetValue());
    return options;
}

// Searches the options page first, then the output page; FindWindow looks through the page's
// descendants, so if both pages held the same identifier the options page's control would be
// returned.
wxWindow* OptionPages::FindControl(int id) const
{
    if (wxWindow* found = m_optionsPage->FindWindow(id))
    {
        return found;
    }
    return m_outputPage->FindWindow(id);
}

// Runs after ShowOptions and after every change, so the dependent controls follow the ones they
// depend on. A disabled control keeps its value, and ReadOptions still reads it.
void OptionPages::UpdateEnabled()
{
    m_padWidth->Enable(m_pad->GetSelection() == kPadFixed);
    // Copied, because Trim changes the string it is called on; a field of only spaces trims to
    // empty and disables the per-volume tick.
    wxString volumes = m_volumeKeywords->GetValue();
    m_numberPerVolume->Enable(!volumes.Trim(true).Trim(false).empty());
    const bool book = m_epub->GetSelection() != kEpubNone;
    m_bookTitle->Enable(book);
    m_bookAuthor->Enable(book);
}

// The dependent controls are updated before `m_onChange` runs. Skip lets the event keep
// propagating, so handlers further up still receive it.
void OptionPages::OnChanged(wxCommandEvent& event)
{
    UpdateEnabled();
    if (m_onChange)
    {
        m_onChange();
    }
    event.Skip();
}

// The dialog opens in the folder of the path now in the field, with its file name preselected; an
// empty field gives an empty folder and name.
void OptionPages::OnBrowseRules(wxCommandEvent&)
{
    const wxFileName current(m_rulesFile->GetValue());
    wxFileDialog dialog(m_optionsPage, texts::kRulesFileDialogTitle, current.GetPath(),
                        current.GetFullName(), texts::kRulesFileFilter,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // An empty result or the path already in the field leaves the field alone, so no change is
    // reported in those cases.
    if (const wxString path = RunFileDialog(dialog);
        !path.empty() && path != m_rulesFile->GetValue())
    {
        // Through SetValue, so that the change is reported as a typed one is.
        m_rulesFile->SetValue(path);
    }
}

} // namespace velloc::app
