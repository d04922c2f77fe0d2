// Real input through the X server: a mouse click on the "准备好了" button and keys typed into the
// fields, so that the toolkit's own delivery (not a sent event) is what is tested.
#include "app/resource.h"
#include "app/string_bridge.h"
#include "app/velloc_view.h"
#include "engine/run/messages.h"
#include "tests/gui/gui_session.h"

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <vector>

namespace
{

using namespace velloc::test;

class UiActionTest : public GuiSession
{
protected:
    void SetUp() override
    {
        GuiSession::SetUp();
        Frame()->Raise();
        Pump();
    }

    // Clicks into a field with the real mouse so that it has the keyboard focus.
    void ClickInto(int id)
    {
        wxWindow* field = Control(id);
        const wxRect rect = field->GetScreenRect();
        sim.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
        Pump();
        sim.MouseClick();
        ASSERT_TRUE(PumpUntil([field] { return wxWindow::FindFocus() == field; }))
            << "the field did not take the focus";
    }

    wxUIActionSimulator sim;
};

TEST_F(UiActionTest, RealMouseClickOnTheReadyButtonRunsTheSplit)
{
    wxWindow* ready = Control(IDC_READY_BUTTON);
    const wxRect rect = ready->GetScreenRect();
    sim.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
    Pump();
    sim.MouseClick();

    // The fields hold their defaults and no source: the run refuses the settings.
    ASSERT_TRUE(PumpUntil([this] { return !recorder.Dialogs().empty(); }));
    EXPECT_EQ(recorder.Dialogs()[0].message, velloc::app::ToWx(velloc::messages::kSettingMissing));
    EXPECT_EQ(View()->GetSettings().keywordText, u"第  章");
    EXPECT_EQ(View()->GetSettings().headingLimit, 15);
}

TEST_F(UiActionTest, LimitFieldTakesOnlyDigitsFromTheKeyboard)
{
    SetFieldText(IDC_HEADING_LIMIT_EDIT, wxString());
    ClickInto(IDC_HEADING_LIMIT_EDIT);
    sim.Text("2a-b 5");
    Pump();
    EXPECT_EQ(FieldText(IDC_HEADING_LIMIT_EDIT), wxString("25"));
}

TEST_F(UiActionTest, ClipboardAndNewDocumentKeysWork)
{
    // Copy from the keyword field and paste into the path field with the keys of the table.
    SetFieldText(IDC_KEYWORD_EDIT, "abc");
    ClickInto(IDC_KEYWORD_EDIT);
    Field(IDC_KEYWORD_EDIT)->SelectAll();
    sim.Char('c', wxMOD_CONTROL);
    Pump();
    SetFieldText(IDC_SOURCE_PATH_EDIT, wxString());
    ClickInto(IDC_SOURCE_PATH_EDIT);
    sim.Char('v', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([this] { return FieldText(IDC_SOURCE_PATH_EDIT) == "abc"; }))
        << FieldText(IDC_SOURCE_PATH_EDIT).utf8_string();

    // Ctrl+N brings the defaults back.
    SetFieldText(IDC_HEADING_LIMIT_EDIT, "99");
    sim.Char('n', wxMOD_CONTROL);
    EXPECT_TRUE(PumpUntil([this] { return FieldText(IDC_HEADING_LIMIT_EDIT) == "15"; }));
    EXPECT_TRUE(recorder.Dialogs().empty());
}

// Tab ran path → 准备好了 → limit → Rillet → a stop with no visible focus → microblog → keywords,
// and the browse button could not be reached by any key.
TEST_F(UiActionTest, TabRunsTopToBottomAndTheBrowseButtonOpensFromTheKeyboard)
{
    ClickInto(IDC_SOURCE_PATH_EDIT);
    std::vector<int> order;
    for (int step = 0; step < 7; ++step)
    {
        wxWindow* before = wxWindow::FindFocus();
        sim.Char(WXK_TAB);
        PumpUntil([before] { return wxWindow::FindFocus() != before; }, 1000);
        wxWindow* focus = wxWindow::FindFocus();
        order.push_back(focus != nullptr ? focus->GetId() : -1);
    }
    const std::vector<int> expected = {
        IDC_SOURCE_BROWSE_BUTTON, IDC_KEYWORD_EDIT,   IDC_HEADING_LIMIT_EDIT, IDC_READY_BUTTON,
        IDC_MICROBLOG_BUTTON,     IDC_COMPANION_LINK, IDC_SOURCE_PATH_EDIT};
    EXPECT_EQ(order, expected);

    // Back to the browse button, and the space key presses it.
    ClickInto(IDC_SOURCE_PATH_EDIT);
    sim.Char(WXK_TAB);
    ASSERT_TRUE(
        PumpUntil([this] { return wxWindow::FindFocus() == Control(IDC_SOURCE_BROWSE_BUTTON); }));
    sim.Char(WXK_SPACE);
    EXPECT_TRUE(PumpUntil([this] { return !recorder.Dialogs().empty(); }));
    ASSERT_EQ(recorder.Dialogs().size(), 1u);
    EXPECT_EQ(recorder.Dialogs()[0].kind, RecordedDialog::Kind::File);
}

} // namespace
