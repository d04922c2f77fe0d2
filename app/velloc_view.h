// The split form: the one view of the main frame, where the user gives a run's three settings and
// starts it.
#pragma once

#include "app/app_settings.h"
#include "engine/run/split_settings.h"

#include <wx/docview.h>
#include <wx/gdicmn.h>

class wxButton;
class wxHyperlinkCtrl;
class wxHyperlinkEvent;
class wxKeyEvent;
class wxPaintEvent;
class wxPanel;
class wxScrolledWindow;
class wxSizeEvent;
class wxSysColourChangedEvent;
class wxTextCtrl;
class CMainFrame;

class CVellocView : public wxView
{
public:
    CVellocView() = default;
    ~CVellocView() override;

    // Builds the form from template IDD_SPLIT_FORM inside the main frame's client area.
    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC*) override {} // the form paints itself
    void OnChangeFilename() override;

    // Run when the document is set up, at start and again for every new or opened document:
    // writes the members into the fields, fits the frame around the form (only ever smaller),
    // then puts the default keyword and limit into their fields. The members keep their values.
    void OnInitialUpdate();

    // From the fields into the members (true) or back (false). From the fields it fails when the
    // limit's text does not begin with an integer: the prompt is shown by the main window, the
    // limit field gets the focus with its whole text selected, headingLimit keeps its value (the
    // two strings have already been taken) and the result is false.
    bool UpdateData(bool fromControls);

    // The "准备好了" button: transfers the fields and runs a split; every box of the run is owned
    // by the form. A file error leaves this function for the application's one funnel.
    void RunSplit();

    // The microblog button: starts the configured browser program with the address as its only
    // argument, or the default browser. A failure is not reported.
    void OnMicroblogButton();

    const velloc::SplitSettings& GetSettings() const { return m_settings; }
    wxPanel* GetForm() const { return m_form; }
    wxSize GetFormSize() const { return m_formSize; }

private:
    void CreateForm(wxScrolledWindow* host);
    void AddBrowseButton();
    void WrapLabels();
    void ApplySystemColours();
    void DestroyForm();
    CMainFrame* GetMainFrame() const;

    void OnPaint(wxPaintEvent& event);
    void OnSysColourChanged(wxSysColourChangedEvent& event);
    void OnHostSize(wxSizeEvent& event);
    void OnReadyClicked(wxCommandEvent& event);
    void OnMicroblogClicked(wxCommandEvent& event);
    void OnBrowseClicked(wxCommandEvent& event);
    void OnCompanionLink(wxHyperlinkEvent& event);
    void OnLinkKeyDown(wxKeyEvent& event);
    void OnLimitChar(wxKeyEvent& event);

    // The settings of a run; only UpdateData(true) writes them.
    velloc::SplitSettings m_settings;

    velloc::app::WebSettings m_web;
    wxScrolledWindow* m_host = nullptr;
    wxPanel* m_form = nullptr; // owned by this view, destroyed with it
    wxSize m_formSize;         // the template's size in pixels
    wxTextCtrl* m_keywordEdit = nullptr;
    wxTextCtrl* m_pathEdit = nullptr;
    wxTextCtrl* m_limitEdit = nullptr;
    wxButton* m_browseButton = nullptr;
    wxHyperlinkCtrl* m_companionLink = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CVellocView);
    wxDECLARE_NO_COPY_CLASS(CVellocView);
};
