// The form's two web links: the microblog button starts the configured browser program with the
// address as its only argument (or the default browser), the companion link opens the default
// browser and turns to its visited colour.
#include "app/app_settings.h"
#include "app/resource.h"
#include "tests/gui/gui_session.h"
#include "tests/support/file_bytes.h"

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
    }

    // A program that appends its argument count and each argument, bracketed, to `log`.
    fs::path MakeRecordingBrowser(const fs::path& folder, const std::string& name) const
    {
        fs::create_directories(folder);
        const fs::path program = folder / name;
        WriteFileBytes(program, "#!/bin/sh\n"
                                "{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } >> '" +
                                    Log().string() + "'\n");
        fs::permissions(program, fs::perms::owner_all);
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

    fs::path Log() const { return temp.path() / "browser.log"; }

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

TEST_F(WebLinksTest, MicroblogButtonWithAMissingProgramReportsNothing)
{
    wxConfigBase::Get()->Write(velloc::app::kBrowserProgramKey,
                               Wx(temp.path() / "no-such-browser"));
    Restart();
    ClickButton(IDC_MICROBLOG_BUTTON);
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(recorder.Dialogs().empty());
}

TEST_F(WebLinksTest, MicroblogButtonWithoutAProgramOpensTheDefaultBrowser)
{
    MakeRecordingBrowserTheDefault();
    Restart();
    ClickButton(IDC_MICROBLOG_BUTTON);
    EXPECT_EQ(Recorded(), std::string("1\n[") + "https://weibo.com/velloc-author" + "]\n");
}

TEST_F(WebLinksTest, CompanionLinkOpensItsPageOnceAndTurnsVisited)
{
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
