// A settings file that cannot be used: one box at start naming the file and the fault, then the
// window on its defaults; nothing written, no box after the window has gone, no temporary files.
// Windows keeps the settings in the registry: nothing here applies there.
#if !defined(_WIN32)
#include "app/app_settings.h"
#include "app/resource.h"
#include "app/velloc_view.h"
#include "tests/gui/gui_session.h"
#include "tests/support/file_bytes.h"

#include <wx/config.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <random>

namespace
{

using namespace velloc::test;
namespace fs = std::filesystem;

// Each test installs a store of its own in a fresh settings folder and puts the suite's back.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wxGetEnv("XDG_CONFIG_HOME", &m_savedConfigHome));
        velloc::app::CloseSettingsStore();
        wxSetEnv("XDG_CONFIG_HOME", Wx(temp.path() / "config"));
        fs::create_directories(Folder());
    }

    void TearDown() override
    {
        if (App().GetMainFrame() != nullptr)
        {
            CloseWindow();
        }
        if (m_recording)
        {
            recorder.Stop();
        }
        velloc::app::CloseSettingsStore();
        wxSetEnv("XDG_CONFIG_HOME", m_savedConfigHome);
        velloc::app::InstallSettingsStore();
    }

    fs::path Folder() const { return temp.path() / "config" / "Velloc"; }
    fs::path File() const { return Folder() / "Velloc.conf"; }

    // Installs the store from the folder and opens the window, recording its boxes.
    void Start()
    {
        velloc::app::InstallSettingsStore();
        if (!m_recording)
        {
            recorder.Start();
            m_recording = true;
        }
        ASSERT_TRUE(App().OpenMainWindow());
        Pump();
    }

    void CloseWindow()
    {
        wxCommandEvent exit(wxEVT_MENU, ID_APP_EXIT);
        App().GetMainFrame()->HandleWindowEvent(exit);
        EXPECT_TRUE(PumpUntil([] { return App().GetMainFrame() == nullptr; }));
    }

    std::vector<std::string> FolderListing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder()))
        {
            names.push_back(entry.path().filename().u8string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    DialogRecorder recorder;
    TempFolder temp;
    wxString m_savedConfigHome;
    bool m_recording = false;
};

std::string RandomBytes(std::size_t count)
{
    std::mt19937 random(16);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
    {
        byte = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

struct BrokenCase
{
    const char* name;
    std::function<void(const fs::path&)> make;
    const wchar_t* reason; // the start of the reason's line
};

// A folder in the file's place left a box after the window had gone and two temporary files
// (mode 0755) each start; random bytes popped up wx's parse error while the user worked.
TEST_F(SettingsTest, BrokenFileGivesOneBoxAtStartThenDefaultsAndIsLeftAlone)
{
    const BrokenCase cases[] = {
        {"folder", [](const fs::path& file) { fs::create_directory(file); },
         L"这个位置是一个文件夹。"},
        {"random bytes", [](const fs::path& file) { WriteFileBytes(file, RandomBytes(4096)); },
         L"文件内容不是有效的设置（第一处问题：不是 UTF-8 文本）。"},
        {"malformed",
         [](const fs::path& file)
         { WriteFileBytes(file, "[Web]\nMicroblogUrl=https://x.example\nno equals sign here\n"); },
         L"文件内容不是有效的设置（第一处问题：行 3："},
        {"huge",
         [](const fs::path& file)
         { WriteFileBytes(file, "[Web]\n" + std::string(2 * 1024 * 1024, '#') + "\n"); },
         L"文件太大"},
    };
    for (const BrokenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(File());
        c.make(File());
        const std::vector<std::string> before = FolderListing();
        const std::string bytes = fs::is_regular_file(File()) ? ReadFileBytes(File()) : "";

        Start();

        ASSERT_EQ(recorder.Dialogs().size(), 1u);
        const RecordedDialog& box = recorder.Dialogs()[0];
        const wxString expected = wxString(L"无法使用设置文件 ") + Wx(File()) + L"\n" + c.reason;
        EXPECT_TRUE(box.message.StartsWith(expected)) << box.message.utf8_string();
        EXPECT_EQ(IconOf(box.style), wxICON_EXCLAMATION);
        EXPECT_EQ(box.parent, App().GetMainFrame());
        // The window works on its defaults.
        auto* keyword =
            dynamic_cast<wxTextCtrl*>(App().GetView()->GetForm()->FindWindow(IDC_KEYWORD_EDIT));
        ASSERT_NE(keyword, nullptr);
        EXPECT_EQ(keyword->GetValue(), wxString(L"第  章"));
        EXPECT_EQ(velloc::app::ReadWebSettings(*wxConfigBase::Get()).microblogUrl,
                  wxString(velloc::app::kDefaultMicroblogUrl));

        CloseWindow();
        velloc::app::CloseSettingsStore();
        EXPECT_EQ(recorder.Dialogs().size(), 1u) << "no box after the window has gone";
        EXPECT_EQ(FolderListing(), before) << "no temporary file is left";
        if (!bytes.empty())
        {
            EXPECT_EQ(ReadFileBytes(File()), bytes) << "the broken file is left as it was";
        }
        recorder.Clear();
    }
}

TEST_F(SettingsTest, SettingsAreWrittenWithTheUsersPermissionsAndNoTemporaryFile)
{
    Start();
    EXPECT_TRUE(recorder.Dialogs().empty());
    CloseWindow();
    velloc::app::CloseSettingsStore();
    ASSERT_EQ(FolderListing(), std::vector<std::string>{"Velloc.conf"});
    struct stat info
    {
    };
    ASSERT_EQ(::stat(File().c_str(), &info), 0);
    const mode_t mode = info.st_mode & 0777;
    EXPECT_TRUE(mode == 0600 || mode == 0644) << std::oct << mode;
    EXPECT_TRUE(velloc::app::CheckSettingsFile(Wx(File())).empty()) << "it reads back cleanly";
}

} // namespace

#else
#include <gtest/gtest.h>

// Named here so that the run on Windows lists what it leaves out.
TEST(SettingsTest, UnusableSettingsFileTestsDoNotApply)
{
    GTEST_SKIP() << "the settings live in the registry on Windows: there is no settings file that "
                    "could be broken, a folder, too large or written with the wrong permissions";
}
#endif
