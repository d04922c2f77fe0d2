// The application: start-up, the document commands, the about box, the funnel for file errors
// and the shut-down.
#include "app/velloc_app.h"

#include "app/about_dlg.h"
#include "app/app_settings.h"
#include "app/file_dialog.h"
#include "app/main_frame.h"
#include "app/message_box.h"
#include "app/resource.h"
#include "app/resources_xrc.h"
#include "app/string_bridge.h"
#include "app/translations.h"
#include "app/ui_texts.h"
#include "app/velloc_doc.h"
#include "app/velloc_view.h"
#include "engine/io/file_error.h"

#include <wx/cmdline.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/stockitem.h>
#include <wx/xrc/xmlres.h>

#include <new>

using namespace velloc::app;

namespace
{
// Where the frame opens before the first fit: larger than the form, so that the fit leaves the
// frame exactly around it. A saved placement replaces this.
const wxSize kFirstFrameSize(900, 700);
} // namespace

CVellocApp::CVellocApp()
{
    // Here, before wx starts the toolkit, which reads the language once.
    PreferChineseToolkitTexts();
    SetAppName(texts::kAppTitle);
    SetAppDisplayName(texts::kAppTitle);
    SetVendorName(texts::kVendorKey);
    // Reached from the frame after the frame and the document manager have passed it on.
    Bind(wxEVT_MENU, &CVellocApp::OnAppAbout, this, ID_APP_ABOUT);
}

bool CVellocApp::OnInit()
{
    if (!wxApp::OnInit())
    {
        return false;
    }
    InitProcess();
    return OpenMainWindow(m_startPath);
}

void CVellocApp::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    parser.AddParam("file", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool CVellocApp::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (parser.GetParamCount() > 0)
    {
        m_startPath = parser.GetParam(0);
    }
    return wxApp::OnCmdLineParsed(parser);
}

void CVellocApp::InitProcess()
{
    UseChineseTranslations();
    InstallSettingsStore();
    wxXmlResource::Get()->InitAllHandlers();
    RegisterResourceIds();
    VellocInitResources();
}

bool CVellocApp::OpenMainWindow(const wxString& path)
{
    wxCHECK_MSG(!m_mainFrame, false, "the main window is open already");
    // The previous session's documents closed with its frame.
    m_docManager = std::make_unique<wxDocManager>();
    m_docManager->SetMaxDocsOpen(1);
    new wxDocTemplate(m_docManager.get(), "Velloc.Document", "*.*", wxString(), wxString(),
                      "Velloc.Document", "Velloc.Document", wxCLASSINFO(CVellocDoc),
                      wxCLASSINFO(CVellocView));
    // The document commands re-use the one document and view instead of replacing them, so that
    // the form's members live as long as the frame.
    m_docManager->Bind(wxEVT_MENU, &CVellocApp::OnFileNew, this, wxID_NEW);
    m_docManager->Bind(wxEVT_MENU, &CVellocApp::OnFileOpen, this, wxID_OPEN);

    auto* frame = new CMainFrame(m_docManager.get(), wxDefaultPosition, kFirstFrameSize);
    m_mainFrame = frame;
    SetTopWindow(frame);
    if (path.empty())
    {
        NewDocument();
    }
    else
    {
        OpenDocument(path);
    }
    if (GetView() == nullptr)
    {
        frame->Destroy();
        return false;
    }
    frame->Show();
    frame->Update();
    // A settings file that could not be used is reported once, by the window that now works on
    // the defaults.
    if (const wxString problem = TakeSettingsProblem(); !problem.empty())
    {
        CallAfter(
            [this, problem]
            {
                if (CMainFrame* shown = GetMainFrame())
                {
                    ShowMessageBox(shown, problem, wxString(), wxICON_EXCLAMATION);
                }
            });
    }
    return true;
}

int CVellocApp::OnExit()
{
    m_docManager.reset();
    CloseSettingsStore();
    return wxApp::OnExit();
}

CVellocDoc* CVellocApp::GetDocument() const
{
    if (!m_docManager)
    {
        return nullptr;
    }
    return dynamic_cast<CVellocDoc*>(m_docManager->GetCurrentDocument());
}

CVellocView* CVellocApp::GetView() const
{
    CVellocDoc* doc = GetDocument();
    return doc != nullptr ? dynamic_cast<CVellocView*>(doc->GetFirstView()) : nullptr;
}

void CVellocApp::NewDocument()
{
    if (CVellocDoc* doc = GetDocument())
    {
        doc->OnNewDocument();
    }
    else if (m_docManager->CreateNewDocument() == nullptr)
    {
        return;
    }
    InitialUpdate();
}

void CVellocApp::OpenDocument(const wxString& path)
{
    CVellocDoc* doc = GetDocument();
    if (doc == nullptr)
    {
        if (m_docManager->CreateNewDocument() == nullptr)
        {
            return;
        }
        doc = GetDocument();
    }
    doc->OpenAsFile(path);
    InitialUpdate();
}

void CVellocApp::InitialUpdate()
{
    if (CVellocView* view = GetView())
    {
        view->OnInitialUpdate();
        view->OnChangeFilename();
    }
}

void CVellocApp::OnFileNew(wxCommandEvent&)
{
    NewDocument();
}

void CVellocApp::OnFileOpen(wxCommandEvent&)
{
    wxFileDialog dialog(GetMainFrame(), wxGetStockLabel(wxID_OPEN, wxSTOCK_NOFLAGS), wxString(),
                        wxString(), texts::kOpenFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (const wxString path = RunFileDialog(dialog); !path.empty())
    {
        OpenDocument(path);
    }
}

void CVellocApp::OnAppAbout(wxCommandEvent&)
{
    CAboutDlg about(GetMainFrame());
    about.ShowModal();
}

bool CVellocApp::OnExceptionInMainLoop()
{
    if (ReportKnownError(std::current_exception()))
    {
        return true;
    }
    // Anything else is a fault of the program: wx's default ends it.
    return wxApp::OnExceptionInMainLoop();
}

bool CVellocApp::ReportKnownError(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const velloc::FileError& fileError)
    {
        ReportFileError(fileError);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        ShowMessageBox(GetMainFrame(), texts::kOutOfMemory, wxString(), wxICON_EXCLAMATION);
        return true;
    }
    catch (...)
    {
        return false;
    }
}

void CVellocApp::ReportRunError(std::exception_ptr error)
{
    if (error && !ReportKnownError(error))
    {
        std::rethrow_exception(error);
    }
}

void CVellocApp::ReportFileError(const velloc::FileError& error)
{
    ShowMessageBox(GetMainFrame(), ToWx(error.Message()), wxString(), wxICON_STOP);
}
