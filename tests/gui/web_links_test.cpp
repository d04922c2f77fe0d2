// The form's two web links: the microblog button starts the configured browser program with the
// address as its only argument (or the default browser), the companion link opens the default
// browser and turns to its visited colour.
#include "app/app_settings.h"
#include "app/resource.h"
#include "tests/gui/gui_session.h"
#include "tests/support/file_bytes.h"
#if defined(__WXMSW__)
#include "tests/gui/msw_test_process.h"

#include <wx/stdpaths.h>
#endif

#include <wx/config.h>
#include <wx/hyperlink.h>
#include <wx/utils.h>

#include <filesystem>

namespace
{

using namespace velloc::test;
namespace fs = std::filesystem;

class WebLinksTest : public GuiSession
{
protected:
    void TearDown() override
    {
        GuiSession::TearDown();
        wxConfigBase::Get()->DeleteGroup("/Web");
        if (!m_savedPath.empty())
        {
            wxSetEnv("PATH", m_savedPath);
        }
#if defined(__WXMSW__)
        wxUnsetEnv(kRecordArgumentsVariable);
#endif
    }

    // A program that appends its argument count and each argument, bracketed, to `log`. On
    // Windows a copy of this suite's program, told so by its environment.
    fs::path MakeRecordingBrowser(const fs::path& folder, const std::string& name) const
    {
        fs::create_directories(folder);
#if defined(__WXMSW__)
        const fs::path program = folder / (name + ".exe");
        fs::copy_file(wxStandardPaths::Get().GetExecutablePath().ToStdWstring(), program);
        wxSetEnv(kRecordArgumentsVariable, Wx(Log()));
#else
        const fs::path program = folder / name;
        WriteFileBytes(program, "#!/bin/sh\n"
                                "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' "
                                "\"$a\"; done; } >> '" +
                                    Log().string() + "'\n");
        fs::permissions(program, fs::perms::owner_all);
#endif
        return program;
    }

    // Makes the recording browser the system's default: as xdg-open on the PATH, and as the
    // desktop's handler of web addresses (the toolkit asks the desktop first).
    void MakeRecordingBrowserTheDefault()
    {
        const fs::path bin = temp.path() / "bin";
        const fs::path program = MakeRecordingBrowser(bin, "xdg-open");
        wxGetEnv("PATH", &m_savedPath);
        wxSetEnv("PATH", Wx(bin) + ":" + m_savedPath);

        wxString dataHome, configHome;
        ASSERT_TRUE(wxGetEnv("XDG_DATA_HOME", &dataHome));
        ASSERT_TRUE(wxGetEnv("XDG_CONFIG_HOME", &configHome));
        const fs::path applications = fs::path(dataHome.utf8_string()) / "applications";
        fs::create_directories(applications);
        WriteFileBytes(
            applications / "velloc-test-browser.desktop",
            "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + program.string() +
                " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
        fs::create_directories(configHome.utf8_string());
        WriteFileBytes(fs::path(configHome.utf8_string()) / "mimeapps.list",
                       "[Default Applications]\n"
                       "x-scheme-handler/http=velloc-test-browser.desktop\n"
                       "x-scheme-handler/https=velloc-test-browser.desktop\n");
    }

    fs::path Log() const
    {
        return temp.path() / "browser.log";
    }

    // Waits for the browser to have written its record.
    std::string Recorded() const
    {
        PumpUntil([this] { return fs::exists(Log()) && fs::file_size(Log()) > 0; }, 10000);
        // The record is written in one go; a moment more lets a second start show up too.
        PumpUntil([] { return false; }, 300);
        return fs::exists(Log()) ? ReadFileBytes(Log()) : std::string("<nothing started>");
    }

    wxString m_savedPath;
};

TEST_F(WebLinksTest, MicroblogButtonStartsTheConfiguredProgramWithTheAddressAsItsOnlyArgument)
{
    // Spaces and shell syntax in the address reach the program untouched: no shell sees it.
    const std::string url = "https://weibo.example/作者 page?a=1&b=$(touch pwned);x";
    const fs::path browser = MakeRecordingBrowser(temp.path() / "bin", "my-browser");
    wxConfigBase::Get()->Write(velloc::app::kBrowserProgramKey, Wx(browser));
    wxConfigBase::Get()->Write(velloc::app::kMicroblogUrlKey, wxString::FromUTF8(url));
    Restart();

    ClickButton(IDC_MICROBLOG_BUTTON);

    EXPECT_EQ(Recorded(), "1\n[" + url + "]\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_TRUE(recorder.Dialogs().empty()) << "the form reports nothing of its own";
}

// On Windows the arguments travel as one command line: an address with a quote or a backslash
// before the closing quote came apart, its rest taken as more arguments (the browser's options).
TEST_F(WebLinksTest, MicroblogAddressWithQuotesAndBackslashesStaysOneArgument)
{
    const fs::path browser = MakeRecordingBrowser(temp.path() / "bin", "my-browser");
    wxConfigBase::Get()->Write(velloc::app::kBrowserProgramKey, Wx(browser));
    for (const std::string url : {R"(https://weibo.example/a\" --new-window "x)",
                                  R"(https://weibo.example/a b\)", R"(https://weibo.example/\\")"})
    {
        SCOPED_TRACE(url);
        fs::remove(Log());
        wxConfigBase::Get()->Write(velloc::app::kMicroblogUrlKey, wxString::FromUTF8(url));
        Restart();
        ClickButton(IDC_MICROBLOG_BUTTON);
        EXPECT_EQ(Recorded(), "1\n[" + url + "]\n");
    }
}

// A browser program that could not be started did nothing visible: only standard error said that
// execvp failed.
TEST_F(WebLinksTest, MicroblogButtonReportsAProgramThatCannotStart)
{
    const fs::path notExecutable = temp.path() / "plain-file";
    WriteFileBytes(notExecutable, "not a program\n");
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    const struct
    {
        wxString program;
        const wchar_t* reason;
    } cases[] = {
        {Wx(temp.path() / "no-such-browser"), L"找不到这个程序。"},
        {L"no-such-browser-on-the-path", L"找不到这个程序。"},
        {Wx(notExecutable), L"这个文件不是可以执行的程序。"},
        {Wx(temp.path()), L"这个文件不是可以执行的程序。"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.program.utf8_string());
        wxConfigBase::Get()->Write(velloc::app::kBrowserProgramKey, c.program);
        Restart();
        ClickButton(IDC_MICROBLOG_BUTTON);
        ASSERT_EQ(recorder.Dialogs().size(), 1u);
        EXPECT_EQ(recorder.Dialogs()[0].message,
                  wxString(L"无法启动浏览器程序 ") + c.program + L"\n" + c.reason);
        EXPECT_EQ(IconOf(recorder.Dialogs()[0].style), wxICON_EXCLAMATION);
        recorder.Clear();
    }
    EXPECT_FALSE(fs::exists(Log()));
}

// Which program opens a web address is the user's choice, kept by the system (on Wine, its
// winebrowser hands the address to the host's browser); the suite does not change it there.
#if defined(__WXMSW__)
#define SKIP_WITHOUT_A_TEST_DEFAULT_BROWSER()                                                      \
    GTEST_SKIP() << "the default browser on Windows is the user's association of http(s), "        \
                    "which the tests do not take over"
#else
#define SKIP_WITHOUT_A_TEST_DEFAULT_BROWSER()
#endif

TEST_F(WebLinksTest, MicroblogButtonWithoutAProgramOpensTheDefaultBrowser)
{
    SKIP_WITHOUT_A_TEST_DEFAULT_BROWSER();
    MakeRecordingBrowserTheDefault();
    Restart();
    ClickButton(IDC_MICROBLOG_BUTTON);
    EXPECT_EQ(Recorded(), std::string("1\n[") + "https://weibo.com/velloc-author" + "]\n");
}

TEST_F(WebLinksTest, CompanionLinkOpensItsPageOnceAndTurnsVisited)
{
    SKIP_WITHOUT_A_TEST_DEFAULT_BROWSER();
    MakeRecordingBrowserTheDefault();
    wxConfigBase::Get()->Write(velloc::app::kCompanionUrlKey, "https://rillet.example/get");
    Restart();
    auto* link = dynamic_cast<wxHyperlinkCtrl*>(Control(IDC_COMPANION_LINK));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetURL(), wxString("https://rillet.example/get"));
    EXPECT_FALSE(link->GetVisited());

    wxHyperlinkEvent click(link, link->GetId(), link->GetURL());
    link->HandleWindowEvent(click);

    EXPECT_EQ(Recorded(), "1\n[https://rillet.example/get]\n");
    EXPECT_TRUE(link->GetVisited());
    EXPECT_TRUE(recorder.Dialogs().empty());
}

} // namespace
