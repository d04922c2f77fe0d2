// The window's language: Simplified Chinese, wx's own texts included.
#pragma once

namespace velloc::app
{

// Installs wx's Simplified Chinese catalog whatever the environment's locale says, so that wx's
// stock texts (buttons, dialog titles) speak Chinese. The process locale is left alone.
void UseChineseTranslations();

} // namespace velloc::app
