// The window's language: Simplified Chinese, wx's own texts and the toolkit's included.
#pragma once

namespace velloc::app
{

// Installs wx's Simplified Chinese catalog whatever the environment's locale says, so that wx's
// stock texts (buttons, dialog titles) speak Chinese. The process locale is left alone.
void UseChineseTranslations();

// Before the toolkit starts (in the application's constructor): the toolkit's own texts, such as
// the file dialog's buttons and columns, come from gettext, which takes the language from
// LANGUAGE unless the messages locale is plain C. Sets LANGUAGE to Simplified Chinese and, where
// the messages locale would be C, LC_MESSAGES to C.UTF-8 (built into the C library, so no Chinese
// locale needs to be generated), and sets the process's messages locale (only that category)
// accordingly (an LC_ALL of C gives way for messages too). Elsewhere than on GTK it does
// nothing. Once per process.
void PreferChineseToolkitTexts();

// While it lives, the environment holds the user's own LANGUAGE and LC_MESSAGES again, for a
// program started from the window (a browser must not inherit the window's language).
class UserLanguageEnvironment
{
public:
    UserLanguageEnvironment();
    ~UserLanguageEnvironment();
    UserLanguageEnvironment(const UserLanguageEnvironment&) = delete;
    UserLanguageEnvironment& operator=(const UserLanguageEnvironment&) = delete;
};

} // namespace velloc::app
