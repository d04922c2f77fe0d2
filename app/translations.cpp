// The window's language: Simplified Chinese, wx's own texts and the toolkit's included.
#include "app/translations.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace velloc::app
{
namespace
{

#if defined(__WXGTK__)
// One variable as the user's environment had it, and as the window sets it.
struct Variable
{
    const char* name;
    std::optional<std::string> user;
    std::optional<std::string> ours;
};

Variable g_language{"LANGUAGE", std::nullopt, std::nullopt};
Variable g_messages{"LC_MESSAGES", std::nullopt, std::nullopt};

std::optional<std::string> Get(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr)
    {
        return std::nullopt;
    }
    return std::string(value);
}

void Put(const char* name, const std::optional<std::string>& value)
{
    if (value)
    {
        setenv(name, value->c_str(), 1);
    }
    else
    {
        unsetenv(name);
    }
}

bool IsPlainC(const std::optional<std::string>& locale)
{
    return !locale || locale->empty() || *locale == "C" || *locale == "POSIX";
}

// The messages locale as setlocale(LC_ALL, "") will find it: LC_ALL, LC_MESSAGES, then LANG.
std::optional<std::string> MessagesLocale()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        if (std::optional<std::string> value = Get(name); value && !value->empty())
        {
            return value;
        }
    }
    return std::nullopt;
}
#endif

} // namespace

void UseChineseTranslations()
{
    // Besides wx's own catalog folders, a "locale" folder beside the program (how a Windows
    // installation ships wx's catalogs).
    const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(program.GetPath() +
                                                         wxFileName::GetPathSeparator() + "locale");
    auto* translations = new wxTranslations;
    translations->SetLanguage("zh_CN");
    translations->AddStdCatalog();
    wxTranslations::Set(translations);
}

void PreferChineseToolkitTexts()
{
#if defined(__WXGTK__)
    g_language.user = Get(g_language.name);
    g_messages.user = Get(g_messages.name);
    g_language.ours = std::string("zh_CN:zh");
    g_messages.ours = g_messages.user;
    if (IsPlainC(MessagesLocale()))
    {
        g_messages.ours = std::string("C.UTF-8");
    }
    Put(g_language.name, g_language.ours);
    Put(g_messages.name, g_messages.ours);
    // wx keeps the toolkit from setting the locale, and gettext reads LANGUAGE only under a
    // messages locale other than C: the user's, or C.UTF-8 where theirs is not installed.
    const char* messages = std::setlocale(LC_MESSAGES, "");
    if (messages == nullptr || IsPlainC(std::string(messages)))
    {
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    }
#endif
}

UserLanguageEnvironment::UserLanguageEnvironment()
{
#if defined(__WXGTK__)
    if (g_language.ours)
    {
        Put(g_language.name, g_language.user);
        Put(g_messages.name, g_messages.user);
    }
#endif
}

UserLanguageEnvironment::~UserLanguageEnvironment()
{
#if defined(__WXGTK__)
    if (g_language.ours)
    {
        Put(g_language.name, g_language.ours);
        Put(g_messages.name, g_messages.ours);
    }
#endif
}

} // namespace velloc::app
