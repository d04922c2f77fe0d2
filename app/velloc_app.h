// The application: start-up, the document commands, the about box, the funnel for file errors
// and the shut-down.
#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include "app/main_frame.h"

#include <exception>
#include <memory>

class wxDocManager;
class CVellocDoc;
class CVellocView;

namespace velloc
{
class FileError;
}

class CVellocApp : public wxApp
{
public:
    CVellocApp();

    // Without an argument the tool starts with the empty document; one argument is a file opened
    // as by the open command.
    bool OnInit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    int OnExit() override;

    // The one funnel for errors that leave a command: a file error is shown in a box with the stop
    // icon and the application's title, and the application waits for the user again.
    bool OnExceptionInMainLoop() override;
    void ReportFileError(const velloc::FileError& error);
    // The same funnel for an error that left a run on its own thread, called on the UI thread
    // when the run has ended. Anything but a file error or a lack of memory is rethrown.
    void ReportRunError(std::exception_ptr error);

    // The process-wide set-up: language, settings store, resources. Once per process.
    void InitProcess();

    // Creates the document manager, the main frame and the first document and shows the frame.
    // `path` empty gives the new document, otherwise that file is opened. A closed main window can
    // be opened again (the tests start several sessions in one process this way).
    bool OpenMainWindow(const wxString& path = wxString());

    CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }
    CVellocDoc* GetDocument() const;
    CVellocView* GetView() const;

    // The document commands, as the keys Ctrl+N and Ctrl+O reach them. New re-initialises the one
    // document (the last run's settings stay in it); open takes a chosen file's path and name,
    // reading nothing. Each ends with the form's initial update and the caption.
    void NewDocument();
    void OpenDocument(const wxString& path);

private:
    bool ReportKnownError(std::exception_ptr error);
    void InitialUpdate();
    void OnFileNew(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnAppAbout(wxCommandEvent& event);

    std::unique_ptr<wxDocManager> m_docManager;
    wxWeakRef<CMainFrame> m_mainFrame;
    wxString m_startPath;

    wxDECLARE_NO_COPY_CLASS(CVellocApp);
};
